import * as React from 'react';
import * as jsxRuntime from 'react/jsx-runtime';
import * as ReactDOM from 'react-dom';
import * as ReactDOMClient from 'react-dom/client';
import { App } from './frame/App';
import { SHARED_MODULES_KEY, type SHARED_MODULE_NAMES } from './frame/sharedModules';
import './frame/theme.css';

const shared: Record<(typeof SHARED_MODULE_NAMES)[number], unknown> = {
  react: React,
  'react/jsx-runtime': jsxRuntime,
  'react-dom': ReactDOM,
  'react-dom/client': ReactDOMClient,
};
(globalThis as Record<string, unknown>)[SHARED_MODULES_KEY] = shared;

ReactDOMClient.createRoot(document.getElementById('root')!).render(
  <React.StrictMode>
    <App />
  </React.StrictMode>,
);
