/*
** The stored form of a content line: every character but the last is replaced by the
** sum (modulo 256) of itself and its plain successor; the last stays plain.
*/
#pragma once

#include <cstddef>

#include "platform/short_string.h"

void EncodeBytes(char* text, size_t n);
void DecodeBytes(char* text, size_t n);
template <size_t N>
void EncodeLine(ShortString<N>& text) { EncodeBytes(text.Text, text.Length); }
template <size_t N>
void DecodeLine(ShortString<N>& text) { DecodeBytes(text.Text, text.Length); }
