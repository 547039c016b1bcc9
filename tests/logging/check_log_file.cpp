// Checks a log file of the "dated" layout against the lines a host's log
// callback received, once the process that wrote both has ended:
//
//   check_log_file <log file> <category> <host lines>
//
// Every line of the file must be whole: a date, a time, a level and the
// category, one message, no NUL byte, a line end. The file's lines and the
// host's lines must then be the same lines, each as often in one as in the
// other (compared by level and message: the file and the host get two
// events of one line, whose milliseconds may differ). A line lost, doubled,
// torn or run together with another fails. Exits 0 when they match.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readLines(const char* path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!text.empty() && text.back() != '\n') {
    std::cout << path << ": the last line has no line end\n";
    lines.push_back("\x01unterminated");
  }
  std::istringstream split(text);
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  return true;
}

void showSome(const char* what, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::cout << lines.size() << " " << what << ", such as:\n";
  for (size_t i = 0; i < lines.size() && i < 5; ++i) std::cout << "  [" << lines[i] << "]\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cout << "usage: check_log_file <log file> <category> <host lines>\n";
    return 2;
  }
  std::vector<std::string> fileLines;
  std::vector<std::string> hostLines;
  if (!readLines(argv[1], fileLines) || !readLines(argv[3], hostLines)) {
    std::cout << "cannot read " << argv[1] << " or " << argv[3] << "\n";
    return 1;
  }
  // "%04d%02d%02d %02d:%02d:%02d.%03ld %-8s %s- %s\n": no control byte in a message.
  const std::regex dated("[0-9]{8} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} ([A-Z]+)( +)" +
                         std::string(argv[2]) + "- ([^\\x00-\\x1f]*)");
  // "HH:MM:SS.mmm LEVEL - message", the level in six columns.
  const std::regex host("[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} ([A-Z]+) *- ([^\\x00-\\x1f]*)");

  std::vector<std::string> torn;
  std::vector<std::string> fromFile;
  for (const std::string& line : fileLines) {
    std::smatch match;
    // The level padded to eight columns, then one blank.
    const bool whole = std::regex_match(line, match, dated) &&
                       match.length(1) + match.length(2) == std::max<std::ptrdiff_t>(8, match.length(1)) + 1;
    if (!whole) {
      torn.push_back(line);
      continue;
    }
    fromFile.push_back(match.str(1) + " - " + match.str(3));
  }
  std::vector<std::string> fromHost;
  for (const std::string& line : hostLines) {
    std::smatch match;
    if (!std::regex_match(line, match, host)) {
      std::cout << "not a host line: [" << line << "]\n";
      return 1;
    }
    fromHost.push_back(match.str(1) + " - " + match.str(2));
  }

  std::sort(fromFile.begin(), fromFile.end());
  std::sort(fromHost.begin(), fromHost.end());
  std::vector<std::string> missing;
  std::vector<std::string> extra;
  std::set_difference(fromHost.begin(), fromHost.end(), fromFile.begin(), fromFile.end(),
                      std::back_inserter(missing));
  std::set_difference(fromFile.begin(), fromFile.end(), fromHost.begin(), fromHost.end(),
                      std::back_inserter(extra));
  std::cout << argv[1] << ": " << fileLines.size() << " lines, " << hostLines.size() << " host lines\n";
  showSome("lines not whole", torn);
  showSome("host lines missing from the file (lost)", missing);
  showSome("file lines the host did not get as often (doubled or torn)", extra);
  const bool same = torn.empty() && missing.empty() && extra.empty() && !fromHost.empty();
  if (fromHost.empty()) std::cout << "the host got no line at all\n";
  return same ? 0 : 1;
}
