# The daily texts: ORVANEL.DAT and Mottos.Dat in ${ORVANEL_SHARE}, compiled by the
# content builder from the text collections installed on this machine, or the team's
# sample when they are missing. Nothing of the collections is kept in the repository.

set(ORVANEL_BUILDER_DIR ${CMAKE_SOURCE_DIR}/tools/content-builder)
option(ORVANEL_SAMPLE_CONTENT "Install the team's sample texts even when the collections are installed" OFF)

if(TARGET orvanel-dat)
  target_compile_definitions(orvanel-dat PRIVATE ORVANEL_BUILDER_DATA="${ORVANEL_BUILDER_DIR}/data")
endif()

# The collections the builder reads (Debian packages fortunes, fortunes-min,
# fortunes-bofh-excuses, calendar and wordnet-base).
set(ORVANEL_COLLECTION_FILES
  /usr/share/games/fortunes/fortunes
  /usr/share/games/fortunes/people
  /usr/share/games/fortunes/riddles
  /usr/share/games/fortunes/bofh-excuses
  /usr/share/calendar/calendar.history
  /usr/share/wordnet/data.noun
  /usr/share/wordnet/index.noun)
set(ORVANEL_HAVE_COLLECTIONS TRUE)
foreach(f ${ORVANEL_COLLECTION_FILES})
  if(NOT EXISTS ${f})
    set(ORVANEL_HAVE_COLLECTIONS FALSE)
  endif()
endforeach()

file(GLOB ORVANEL_BUILDER_DATA_FILES CONFIGURE_DEPENDS ${ORVANEL_BUILDER_DIR}/data/*.txt)
file(GLOB ORVANEL_SAMPLE_FILES CONFIGURE_DEPENDS ${ORVANEL_BUILDER_DIR}/sample/*.txt)

if(TARGET orvanel-dat AND ORVANEL_HAVE_COLLECTIONS AND NOT ORVANEL_SAMPLE_CONTENT)
  message(STATUS "Orvanel: building ORVANEL.DAT and Mottos.Dat from the installed text collections")
  # Rebuilt when the builder, its data files or the installed collections change.
  file(GLOB ORVANEL_INSTALLED_TEXTS
    /usr/share/games/fortunes/* /usr/share/calendar/calendar.* /usr/share/wordnet/data.*
    /usr/share/wordnet/index.* /usr/share/wordnet/cntlist.rev)
  list(FILTER ORVANEL_INSTALLED_TEXTS EXCLUDE REGEX "\\.(dat|u8)$")
  add_custom_command(
    OUTPUT ${ORVANEL_SHARE}/ORVANEL.DAT ${ORVANEL_SHARE}/Mottos.Dat
    COMMAND orvanel-dat build --out ${ORVANEL_SHARE}
    DEPENDS orvanel-dat ${ORVANEL_BUILDER_DATA_FILES} ${ORVANEL_INSTALLED_TEXTS}
    COMMENT "Compiling the daily texts from the installed collections"
    VERBATIM)
elseif(TARGET orvanel-dat)
  if(ORVANEL_SAMPLE_CONTENT)
    message(STATUS "Orvanel: ORVANEL_SAMPLE_CONTENT is on: installing the team's sample texts")
  else()
    message(STATUS "Orvanel: the text collections are not installed; installing the team's "
      "small sample database instead (apt-get install fortunes fortunes-min "
      "fortunes-bofh-excuses calendar wordnet-base, then configure again, for the full one)")
  endif()
  add_custom_command(
    OUTPUT ${ORVANEL_SHARE}/ORVANEL.DAT ${ORVANEL_SHARE}/Mottos.Dat
    COMMAND orvanel-dat build --sample ${ORVANEL_BUILDER_DIR}/sample --out ${ORVANEL_SHARE}
    DEPENDS orvanel-dat ${ORVANEL_SAMPLE_FILES}
    COMMENT "Encoding the team's sample texts"
    VERBATIM)
endif()
if(TARGET orvanel-dat)
  add_custom_target(content_database ALL
    DEPENDS ${ORVANEL_SHARE}/ORVANEL.DAT ${ORVANEL_SHARE}/Mottos.Dat)
  install(DIRECTORY ${ORVANEL_BUILDER_DIR}/data ${ORVANEL_BUILDER_DIR}/sample
    DESTINATION share/orvanel-dat)
endif()

# The builder's unit tests call its pieces directly: link its sources into the unit
# test program once the tests directory has defined it.
function(orvanel_link_builder_tests)
  if(TARGET orvanel-unit)
    file(GLOB sources ${ORVANEL_BUILDER_DIR}/*.cpp)
    target_sources(orvanel-unit PRIVATE ${sources})
    target_include_directories(orvanel-unit PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  endif()
endfunction()
cmake_language(DEFER CALL orvanel_link_builder_tests)
