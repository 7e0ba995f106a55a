// The PDF engine's worker: the engine's own worker code, with its built-in data served from
// this script. Built as the worker asset beside the interface script.
import { withEngineData } from './engineData';
import 'pdfjs-dist/build/pdf.worker.min.mjs';

// Requests arrive only once a document is opened, after this module has run.
globalThis.fetch = withEngineData(globalThis.fetch.bind(globalThis));
