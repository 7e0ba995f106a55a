import { defineConfig } from '@playwright/test';
import path from 'node:path';

// Several suites may run at once on one machine: each run picks its own port,
// and the workers inherit it through the environment.
process.env.QL_E2E_PORT ??= String(20000 + Math.floor(Math.random() * 20000));
const port = Number(process.env.QL_E2E_PORT);
const dist = process.env.QL_UI_DIST ?? path.resolve(import.meta.dirname, '../../build/ui/dist');

export default defineConfig({
  testDir: '.',
  timeout: 300_000,
  // Assertions wait for a state; on a machine whose cores are all busy a state a quiet machine
  // reaches in milliseconds can take many seconds, and only a state never reached should fail.
  expect: { timeout: 60_000 },
  retries: 1,
  workers: 1,
  reporter: [['list']],
  use: {
    baseURL: `http://127.0.0.1:${port}`,
    acceptDownloads: true,
    actionTimeout: 60_000,
    navigationTimeout: 120_000,
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
  webServer: {
    command: `node ${path.resolve(import.meta.dirname, '../../scripts/serve-page.mjs')} ${dist} ${port}`,
    url: `http://127.0.0.1:${port}/index.html`,
    reuseExistingServer: false,
    timeout: 120_000,
  },
});
