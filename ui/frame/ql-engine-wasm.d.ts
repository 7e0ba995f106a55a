// The engine's WebAssembly module (an ES module with the wasm inlined), aliased by the build.
declare module 'ql-engine-wasm' {
  export interface QlEngineModule {
    readonly HEAPU8: Uint8Array;
    _malloc(size: number): number;
    _free(pointer: number): void;
    /** Returns a block: 32-bit little-endian length, then that many bytes of UTF-8 JSON. */
    _ql_read_doc(bytes: number, size: number): number;
    _ql_read_ppt(bytes: number, size: number): number;
  }
  export default function createQlEngine(options?: object): Promise<QlEngineModule>;
}
