// Block evaluation: the lines of a file evaluated many at a time.
//
// Reading a line costs a search for its end, a look at its encoding and a
// decision on the end words; for files of short lines of arithmetic that is
// about a third of the time. So after a line of one of the two kinds below,
// the lines after it that are wholly in the reader's buffer are taken as one
// block (LineReader::Block) and evaluated one after the other with nothing
// of that per-line work beyond one search for LF.
//
// When a block may be taken (MayTakeBlocks): after a line, in conversation
// mode, reading standard input that is no terminal, with the stop flag clear
// and no write failed, when that line was
//   - UTF-8 read as it is (IsDirectUtf8: ASCII and three-byte characters
//     only), or
//   - Shift-JIS that set the output encoding.
// The block holds whole lines, each ended by LF, up to the first CR or 0x1A
// (and, for UTF-8, within the run of the buffer that DirectUtf8Blocks has
// checked), with the padding of kLinePadding after it.
//
// Why the result equals line-by-line evaluation. For each line of the block
// the line-by-line reading (Decode, the end-word test, EvaluateDecoded)
// would do exactly what the block does:
//   - Its end is the first LF: the block has no CR and no 0x1A.
//   - A line of 16 bytes or more is neither empty nor an end word (the
//     longest end word is 6 bytes in Shift-JIS and 9 in UTF-8). Shorter
//     lines end the block and go to the line-by-line reading.
//   - UTF-8: every line of the block passed the buffer check, so Decode
//     would take it as UTF-8 read as it is (or, for ASCII only, as ASCII,
//     which both sentence loops read alike) and would set the encoding it
//     is already set to.
//   - Shift-JIS: the line's first byte of 0x80 or above lies in its first
//     16 bytes and can begin no UTF-8 character (below 0xC2), so Decode
//     would take it as Shift-JIS at once. Other lines end the block.
//   - The stop flag and a failed write end the block as they end the
//     line-by-line loop; the reader is moved on to the line after the last
//     one evaluated, also when out of memory interrupted a line.
//
// Proved by tests/engine/blocks_test.cc (files through a pipe, evaluated
// with blocks, against the same lines evaluated one run per line and in
// memory, where no block is taken) and by fuzz/differential.py.
#ifndef TEKU_ENGINE_BLOCKS_H_
#define TEKU_ENGINE_BLOCKS_H_

#include <string>

#include "input/decode.h"
#include "input/line_reader.h"
#include "values/run_state.h"

namespace teku {

// Whether blocks may follow the decoded line just evaluated.
inline bool MayTakeBlocks(const RunState& run, const Decoded& line) {
  return (line.utf8 || (line.sets_encoding && line.encoding == Encoding::kShiftJis)) && !run.stop &&
         !run.out.failed();
}

// Evaluates the lines of one block, whole lines each ended by LF with the
// padding after them, up to the first line the block does not take (see
// above). `next` is kept at the start of the line after the one being
// evaluated, also when an exception leaves that line half done. Returns the
// rest a UTF-8 line handed back, to be converted and evaluated (`next` is
// then after that line); otherwise an empty text.
LineBuffer EvaluateBlockLines(RunState& run, LineBuffer block, const char*& next, bool utf8);

// Evaluates the blocks the reader has after the line just read, for as long
// as they last. `utf8`: the line was UTF-8 read as it is.
void EvaluateBlocks(RunState& run, LineReader& input, std::string& storage, bool utf8);

}  // namespace teku

#endif  // TEKU_ENGINE_BLOCKS_H_
