import { GlobalWorkerOptions } from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './frame/App';
import './frame/theme.css';

// The worker sits beside this script in assets/; resolve its name against our own address.
GlobalWorkerOptions.workerSrc = new URL(workerUrl.slice(workerUrl.lastIndexOf('/') + 1), import.meta.url).href;

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
