/* A C host that logs lines too long for the files' layout, with the log4crc
 * of its caller (the sample's rolling files in ./logs):
 *
 *   long_lines_host long-lines <expected>
 *     on each family, a line of 3,000 characters and then a short one,
 *     "short line after a long one".
 *
 * The business lines its callback received are written to <expected> for
 * check_log_file. The host's line of the long message is cut where the
 * "dated" layout cut it, without a line end; it gets one there, as the file
 * line gets one. Exits 0 when every line reached the callback. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <string.h>

#include "zumbra_callbacks.h"
#include "zumbra_ecr.h"
#include "zumbra_log.h"

#define LONG_LINE 3000

static char busLines[1 << 16];
static size_t busLength = 0;
static int busCount = 0;

static void onBusLine(const char* line) {
  size_t length = strlen(line);
  int ended = length > 0 && line[length - 1] == '\n';
  if (busLength + length + 2 > sizeof busLines) return;
  memcpy(busLines + busLength, line, length);
  busLength += length;
  if (!ended) busLines[busLength++] = '\n';
  ++busCount;
}
static void ignoreLine(const char* line) { (void)line; }

int main(int argc, char** argv) {
  static char message[LONG_LINE + 1];
  FILE* out;
  int i;
  int before;
  if (argc != 3 || strcmp(argv[1], "long-lines") != 0) {
    printf("usage: long_lines_host long-lines <expected>\n");
    return 2;
  }
  for (i = 0; i < LONG_LINE; ++i) message[i] = (char)('a' + i % 26);
  message[LONG_LINE] = '\0';
  cb_setHandleBusLog(onBusLine);
  cb_setHandleDevLog(ignoreLine);
  cb_setHandleCommLog(ignoreLine);
  ecr_getVersion();
  before = busCount;
  logDevInfo("%s", message);
  logDevInfo("short line after a long one");
  logCommInfo("%s", message);
  logCommInfo("short line after a long one");
  logBusInfo("%s", message);
  logBusInfo("short line after a long one");
  out = fopen(argv[2], "wb");
  if (!out || fwrite(busLines, 1, busLength, out) != busLength || fclose(out) != 0) {
    printf("cannot write %s\n", argv[2]);
    return 1;
  }
  if (busCount - before != 2) {
    printf("the business callback got %d lines, not 2\n", busCount - before);
    return 1;
  }
  printf("long-lines: done\n");
  return 0;
}
