// teku: the calculator that reads Japanese sentences in Reverse Polish
// order (「3と4をたす」 is 7), in WebAssembly.

/** What stopped an evaluation, if anything. */
export type Report =
  | 'none'
  | 'empty-stack'
  | 'malformed-number'
  | 'out-of-range'
  | 'out-of-memory'
  | 'show-all'
  | 'limit';

export declare const Report: Readonly<{
  NONE: 'none';
  EMPTY_STACK: 'empty-stack';
  MALFORMED_NUMBER: 'malformed-number';
  OUT_OF_RANGE: 'out-of-range';
  OUT_OF_MEMORY: 'out-of-memory';
  SHOW_ALL: 'show-all';
  LIMIT: 'limit';
}>;

/** A text: a string (written as UTF-8) or bytes (UTF-8 or Shift-JIS). */
export type Text = string | Uint8Array | ArrayBufferView | ArrayBuffer;

export interface Options {
  /** The output encoding until input decides it: 'utf-8' (the default) or
   *  'shift_jis' (also 'sjis', 'cp932', 'windows-31j'). */
  encoding?: string;
  /** Whether a help option ("-h", "/?" …) or "--version" is taken as the
   *  program takes its first argument. Only evaluate looks at it. */
  helpOptions?: boolean;
  /** The most steps one call may take in the counting words (階乗, 順列,
   *  組み合わせ …); 0 for no limit. A whole number from 0 to 2^64 − 1:
   *  anything else is a RangeError (NaN and negative numbers too). */
  stepLimit?: number | bigint;
}

export interface OutputOptions {
  /** The bytes teku wrote, as the program writes them, instead of a string. */
  raw?: boolean;
}

/** A value of the stack, exactly. */
export interface Value {
  /** The written form, as 表示 writes it, without its padding. */
  readonly text: string;
  /** The written form right-aligned in 18 columns. */
  readonly display: string;
  readonly negative: boolean;
  /** The 15-bit biased exponent field. */
  readonly exponent: number;
  /** The 64-bit significand with its explicit leading bit. */
  readonly significand: bigint;
  /** The nearest double. */
  readonly number: number;
}

export interface Evaluation<T> {
  output: T;
  report: Report;
}

/** One piece of a sentence as teku read it. */
export interface ExplainedPiece {
  readonly kind: 'number' | 'word' | 'comment' | 'note' | 'end-word' | 'skipped';
  /** Where the piece lies: in characters of a string, in bytes of bytes. */
  readonly begin: number;
  readonly end: number;
  readonly text: string | Uint8Array;
  /** A word's operation id (its synonyms share it); 0 for other pieces. */
  readonly operation: number;
  /** The value a number pushed, as 表示 writes it; null for other pieces. */
  readonly value: string | null;
  /** False for the pieces read after a report stopped the evaluation. */
  readonly evaluated: boolean;
  /** The number of values on the stack after the piece. */
  readonly depth: number;
  readonly report: Report;
  /** The stack after the piece, bottom first, as 表示 writes each value;
   *  null for a text of several lines. */
  readonly stack: readonly string[] | null;
}

/** Evaluates one sentence, as the program evaluates its first argument. */
export declare function evaluate(text: Text, options?: Options & { raw?: false }): string;
export declare function evaluate(text: Text, options: Options & { raw: true }): Uint8Array;
export declare function evaluateWithReport(text: Text, options?: Options & { raw?: false }): Evaluation<string>;
export declare function evaluateWithReport(text: Text, options: Options & { raw: true }): Evaluation<Uint8Array>;

export interface HelpOptions {
  /** The encoding of the text: as in Options. */
  encoding?: string;
  /** The language of the section --help adds: 'en' (the default) or 'ja',
   *  as the program takes it from its locale. */
  language?: 'en' | 'ja';
}
/** What the program writes for a first argument that is a help option,
 *  --help or --version; '' for any other text, which is a sentence. */
export declare function helpText(text: Text, options?: HelpOptions & { raw?: false }): string;
export declare function helpText(text: Text, options: HelpOptions & { raw: true }): Uint8Array;

/** What teku read in a sentence, piece by piece, as --explain shows it. */
export declare function explain(text: Text, options?: Pick<Options, 'stepLimit'>): ExplainedPiece[];

/** Something teku passed over, or read, in a way the writer probably did
 *  not mean, as `teku --hints` says it. */
export interface Hint {
  readonly kind: 'unknown-word' | 'sign' | 'kanji-numeral' | 'unit' | 'degree' | 'inside-word' | 'report' |
    'left-values';
  /** Where the text it is about lies: in characters of a string, in bytes
   *  of bytes; both the text's length for the values left at the end. */
  readonly begin: number;
  readonly end: number;
  readonly text: string | Uint8Array;
  /** The hint, one line in Japanese. */
  readonly message: string;
}

/** The hints of a sentence, in its order (the values left at the end
 *  last); none when teku read it as meant. */
export declare function hints(text: Text, options?: Pick<Options, 'encoding' | 'stepLimit'>): Hint[];

/** The words that complete the text before the cursor, as a terminal's Tab
 *  completes them; tail is where the completed part begins (in characters). */
export declare function complete(before: string): { tail: number; words: string[] };

/** The value at index of Conversation.stackBits' bytes. */
export declare function valueOfBits(bits: Uint8Array, index: number): Value;
/** The bytes of one value in Conversation.stackBits. */
export declare const valueSize: number;

/** teku's version. */
export declare const version: string;

/** A calculation over several input lines, as the program's conversation
 *  mode runs it. It holds memory of the module only while it holds
 *  something (values, a stopped state …); free() gives that back at once,
 *  the garbage collector later. */
export declare class Conversation {
  constructor(options?: Options);
  /** Evaluates lines; the end of the text ends a line. */
  feed(text: Text, options?: { raw?: false }): string;
  feed(text: Text, options: { raw: true }): Uint8Array;
  /** Evaluates the lines a stream's bytes complete; an unfinished line waits. */
  write(bytes: Text, options?: { raw?: false }): string;
  write(bytes: Text, options: { raw: true }): Uint8Array;
  /** Ends the conversation as the end of a run does. */
  finish(options?: { raw?: false }): string;
  finish(options: { raw: true }): Uint8Array;
  /** Starts again with an empty stack. */
  reset(): void;
  /** Gives the memory back; later calls throw. */
  free(): void;
  /** Sets the interrupt: the next line, or the running counting word,
   *  reports 計算の上限に達しました, until reset. */
  interrupt(): void;
  /** The stack's values as their bits, valueSize bytes each, bottom first:
   *  cheap to compare; valueOfBits reads one. */
  readonly stackBits: Uint8Array;
  readonly report: Report;
  readonly stopped: boolean;
  readonly ended: boolean;
  readonly depth: number;
  readonly encoding: 'utf-8' | 'shift_jis';
  /** The values of the stack, bottom first. */
  readonly stack: Value[];
}

declare const teku: {
  evaluate: typeof evaluate;
  evaluateWithReport: typeof evaluateWithReport;
  helpText: typeof helpText;
  explain: typeof explain;
  hints: typeof hints;
  Conversation: typeof Conversation;
  Report: typeof Report;
  complete: typeof complete;
  valueOfBits: typeof valueOfBits;
  valueSize: number;
  version: string;
};
export default teku;
