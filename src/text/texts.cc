#include "text/texts.h"

namespace teku::texts {

// constinit: the compiler lays the texts out, so nothing runs for them at
// start-up.
constinit const Text kStackEmpty = "スタックが空です"_text;
constinit const Text kMalformed = "数値表現が正しくありません"_text;
constinit const Text kOutOfRange = "数値が範囲外です"_text;
constinit const Text kNothingOnStack = "スタックには何もありません"_text;
constinit const Text kOutOfMemory = "メモリが足りません"_text;
constinit const Text kLimit = "計算の上限に達しました"_text;

// The colons of the last three lines stand in one column.
constinit const Text kHelp[6] = {
    "TEKU.EXE (ver 1.01) 詳細説明"_text,
    "teku.exe は日本語のＲＰＮ電卓です。"_text,
    "起動方法"_text,
    "teku 計算式文字列   ：コマンドパラメータ方式"_text,
    "teku                ： 会話方式"_text,
    "teku <textfile.txt  ： 入力リダイレクト方式"_text,
};

}  // namespace teku::texts
