/**
 * Where the engine's worker finds its built-in data (character maps, symbol fonts, image codecs):
 * an address its own fetch answers from the worker script itself, never the network.
 */
export const ENGINE_DATA_URL = 'ql-engine-data:/';
