/*
** The row under the search's tile that says where a hit was found: its day and its box,
** as "March 5 - Wisdom: Quote", so that the user can go there with G.
*/
#pragma once

#include <cstddef>

// Shows the place of line lineNumber (from 1) of the content database; a number outside
// the database clears the row.
void ShowHitLocation(size_t lineNumber);
void ClearHitLocation();
