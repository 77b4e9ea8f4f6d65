// Writes what teku::Evaluate writes for the first argument, then feeds the
// lines of standard input to a teku::Conversation and writes what each
// wrote and what Finish writes: the same bytes as `teku ARG` followed by
// `teku <input`.
#include <teku/teku.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::cout << teku::Evaluate(argv[1]);
  teku::Conversation c;
  std::string line;
  while (std::getline(std::cin, line)) std::cout << c.Feed(line);
  std::cout << c.Finish() << teku::VersionString() << "\n";
  return 0;
}
