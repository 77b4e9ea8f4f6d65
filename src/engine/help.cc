/*
 * Recognises a start option in the first argument and writes the text that answers it.
 * StartOptionOf only classifies; WriteStartOption writes, and its result tells the caller whether
 * the run is already answered or still has to be carried out.
 */
#include "engine/help.h"

#include "engine/option_index.h"
#include "teku/version.h"
#include "base/placement.h"

namespace teku {

TEKU_STARTUP_CODE StartOption StartOptionOf(std::string_view first_argument) {
  if (OptionIndex(kHelpOptions, first_argument) > 0) return StartOption::kHelp;
  // The case numbers are one-based positions in kLongOptions, so reordering that table or
  // inserting an entry means renumbering them here.
  switch (OptionIndex(kLongOptions, first_argument)) {
    case 1:
      return StartOption::kLongHelp;
    case 2:
      return StartOption::kVersion;
    case 3:
      return StartOption::kExplain;
    case 4:
      return StartOption::kHints;
    default:
      return StartOption::kNone;
  }
}

void WriteHelp(Output& out) {
  for (const Text& line : texts::kHelp) {
    out.Line(line);
    out.EndLine();
  }
}

namespace {

// Two columns: the command, and what it is for.
constinit const Text kMoreHelpJapanese[] = {
    "ほかの使い方:"_text,
    "  teku --explain 計算式   文をどう読んだかを数・語・読み飛ばしごとに表にします（計算式がなければ標準入力の行）"_text,
    "  teku --hints 計算式     読み飛ばした言葉などのヒントを標準エラー出力に書きます"_text,
    "                          （標準エラー出力が端末なら --hints なしでも書きます）"_text,
    "  teku --version          版を表示します"_text,
    "  man teku                説明書: 83 の語の一覧（「語の一覧」の節）、数の書き方、メッセージ"_text,
};
// Says the same as the Japanese table, the word count 83 included, so a change to one belongs in
// both.
constinit const Text kMoreHelpEnglish[] = {
    "More:"_text,
    "  teku --explain TEXT   show how teku read the text, piece by piece (no TEXT: standard input)"_text,
    "  teku --hints TEXT     write hints on what teku passed over on standard error"_text,
    "                        (at a terminal they are written without --hints too)"_text,
    "  teku --version        show the version"_text,
    "  man teku              the manual: the 83 words (section WORDS), numbers, messages"_text,
};

}  // namespace

void WriteMoreHelp(Output& out, SectionLanguage language) {
  out.EndLine();
  if (language == SectionLanguage::kJapanese) {
    for (const Text& line : kMoreHelpJapanese) out.Line(line);
  } else {
    for (const Text& line : kMoreHelpEnglish) out.Line(line);
  }
}

void WriteVersion(Output& out) {
  // The two literals are joined at compile time, so TEKU_VERSION must be a string literal, not a
  // variable.
  out.Ascii("teku " TEKU_VERSION);
  out.EndLine();
}

// False means nothing was written and the caller must go on with the run.
bool WriteStartOption(StartOption option, Output& out, SectionLanguage language) {
  switch (option) {
    case StartOption::kHelp:
      WriteHelp(out);
      return true;
    case StartOption::kLongHelp:
      WriteHelp(out);
      WriteMoreHelp(out, language);
      return true;
    case StartOption::kVersion:
      WriteVersion(out);
      return true;
    // Named one by one without a default, so that a compiler warning for unhandled enumerators can
    // point out a new option here.
    case StartOption::kNone:
    case StartOption::kExplain:
    case StartOption::kHints:
      break;
  }
  return false;
}

}  // namespace teku
