/**
 * The modules the frame lends the viewers' script, which is built apart from the frame: one
 * React for both. The frame puts them under this global key before anything else runs; the
 * viewers' script reads them from there instead of bundling its own copies.
 */
export const SHARED_MODULES_KEY = '__qinglanSharedModules';
export const SHARED_MODULE_NAMES = ['react', 'react/jsx-runtime', 'react-dom', 'react-dom/client'] as const;
