// The explanation as the interface gives it: the pieces of a text read as
// the program reads the text after --explain, for Explain and its 1.1 form.
#ifndef TEKU_API_EXPLAIN_H_
#define TEKU_API_EXPLAIN_H_

#include <string_view>
#include <vector>

#include "explain/explain.h"
#include "teku/teku.h"

namespace teku {

// The pieces of `text` evaluated in command-parameter mode with the limits
// of the options. What fitted when memory ran out, never a throw.
std::vector<Piece> ReadPieces(std::string_view text, const Options& options) noexcept;

// A piece in the interface's terms but for its operation, which differs by
// version.
ExplainedPiece::Kind PublicKind(PieceKind kind);

}  // namespace teku

#endif  // TEKU_API_EXPLAIN_H_
