/*
 * Appends text and numbers one character at a time through Put, which drops whatever no longer
 * fits the buffer. Numbers are built least significant digit first into a small array, then
 * written out in reverse.
 */
#include "midifile/list_line.h"

TListLine& TListLine::Text(const char* text)
{
    while (*text)
        Put(*text++);
    return *this;
}

TListLine& TListLine::Dec(long value)
{
    char digits[24];
    int n = 0;
    // Negating in unsigned arithmetic keeps the most negative long representable.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        Put('-');
    while (n)
        Put(digits[--n]);
    return *this;
}

TListLine& TListLine::Hex(unsigned long value, int width)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value);
    while (n < width && n < 24)
        digits[n++] = '0';
    while (n)
        Put(digits[--n]);
    return *this;
}
