import { describe, expect, it } from 'vitest';
import { docxOutputName } from './outputName';

describe('docxOutputName', () => {
  it.each([
    ['报告.DOC', '报告.docx'],
    ['a.docx', 'a.docx'],
    ['a.Docx', 'a.docx'],
    ['a.doc.docx', 'a.doc.docx'],
    ['a.doc', 'a.docx'],
    ['notes', 'notes.docx'],
    ['a.docm', 'a.docm.docx'],
    ['.doc', '.docx'],
  ])('%s → %s', (opened, saved) => {
    expect(docxOutputName(opened)).toBe(saved);
  });
});
