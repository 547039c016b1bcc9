/* The lines a host's log callback received on one thread, one after the
 * other in one growing text, for the logging hosts to compare with the
 * files. */
#ifndef ZQ_TESTS_LOGGING_HOST_LINES_H
#define ZQ_TESTS_LOGGING_HOST_LINES_H

#include <stdlib.h>
#include <string.h>

typedef struct Lines {
  char* text;
  size_t length;
  size_t size;
  size_t count;
} Lines;

static void append(Lines* lines, const char* line) {
  size_t add = strlen(line);
  if (lines->length + add + 1 > lines->size) {
    size_t size = lines->size ? lines->size * 2 : 4096;
    while (size < lines->length + add + 1) size *= 2;
    lines->text = realloc(lines->text, size);
    if (!lines->text) abort();
    lines->size = size;
  }
  memcpy(lines->text + lines->length, line, add + 1);
  lines->length += add;
  ++lines->count;
}

#endif
