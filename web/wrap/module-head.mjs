// teku as an ES module: import { evaluate, Conversation } from 'teku'.
import createTekuWasm from './teku-wasm.mjs';
