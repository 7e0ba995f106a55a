// Runs the sheet fidelity measurement (not a test: make bench runs it, make test does not).
import path from 'node:path';

const ui = path.join(process.env.QL_ROOT, 'ui');
export default {
  test: {
    root: ui,
    include: ['sheet/fidelity/*.measure.ts'],
    environment: 'node',
    testTimeout: 3_600_000,
  },
};
