// The explanation as the interface gives it: the pieces of a text read as
// the program reads the text after --explain, for Explain and its 1.1 form.
#ifndef TEKU_API_EXPLAIN_H_
#define TEKU_API_EXPLAIN_H_

#include <algorithm>
#include <string_view>
#include <vector>

#include "explain/explain.h"
#include "teku/teku.h"

namespace teku {

// The pieces of a text, and whether its evaluation ran out of memory.
struct ReadText {
  std::vector<Piece> pieces;
  bool out_of_memory = false;
};

// The pieces of `text` evaluated in command-parameter mode with the limits
// of the options. What fitted when memory ran out, never a throw.
ReadText ReadPieces(std::string_view text, const Options& options) noexcept;

// A piece in the interface's terms but for its operation, which differs by
// version.
ExplainedPiece::Kind PublicKind(PieceKind kind);

// The pieces of `text` as a form of Explain gives them (`Given`, made from
// each of teku's by `give`, which needs no memory), with the out-of-memory
// report when memory ran out. Why this shape: the room for the report's
// piece is had before anything is read, so that a reading that runs out of
// memory still says so. When the pieces read do not reach the end of the
// text (the reading was cut short), or do not all fit in the given form,
// the last piece is the report over the rest of the text: kSkipped, not
// evaluated, kOutOfMemory. An evaluation that ran out without a piece to
// say so gets that piece too, empty, at the end. Empty only when not even
// the report's piece could be had.
template <typename Given, typename Give>
std::vector<Given> GivePieces(std::string_view text, const Options& options, Give give) noexcept {
  std::vector<Given> given;
  try {
    given.reserve(1);
  } catch (...) {
    return given;
  }
  ReadText read = ReadPieces(text, options);
  const std::vector<Piece>& pieces = read.pieces;
  // Room for every piece and the report's; when that cannot be had, for
  // as many as can (halving the ask each time).
  for (size_t room = pieces.size() + 1; room > given.capacity(); room /= 2) {
    try {
      given.reserve(room);
      break;
    } catch (...) {
    }
  }
  const size_t shown = std::min(pieces.size(), given.capacity() - 1);
  bool reported = false;
  for (size_t i = 0; i < shown; ++i) {
    given.push_back(give(pieces[i]));  // within the room: no allocation
    reported = reported || given.back().report == Report::kOutOfMemory;
  }
  const size_t end = shown == 0 ? 0 : pieces[shown - 1].end;
  if (end < text.size() || (read.out_of_memory && !reported)) {
    Given& rest = given.emplace_back();
    rest.begin = end;
    rest.end = text.size();
    rest.kind = ExplainedPiece::Kind::kSkipped;
    rest.evaluated = false;
    rest.report = Report::kOutOfMemory;
  }
  return given;
}

}  // namespace teku

#endif  // TEKU_API_EXPLAIN_H_
