// The engine's WebAssembly module (an ES module with the wasm inlined), aliased by the build.
declare module 'ql-engine-wasm' {
  export interface QlEngineModule {
    readonly HEAPU8: Uint8Array;
    _malloc(size: number): number;
    _free(pointer: number): void;
    _ql_read_doc(bytes: number, size: number): number;
    _ql_read_ppt(bytes: number, size: number): number;
    UTF8ToString(pointer: number): string;
  }
  export default function createQlEngine(options?: object): Promise<QlEngineModule>;
}
