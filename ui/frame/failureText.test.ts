import { describe, expect, it } from 'vitest';
import { DAMAGED, EMPTY, failureText, PROTECTED, TOO_LARGE, UNREADABLE, UNSUPPORTED, WRONG_KIND } from './failureText';

const named = (name: string, message: string) => Object.assign(new Error(message), { name });

describe('failureText', () => {
  // Messages as the libraries and the page's own code raise them.
  it.each([
    ["Can't find end of central directory : is this a zip file ? If it is, see https://stuk.github.io/jszip/documentation/howto/read_zip.html", WRONG_KIND],
    ['End of central directory not found', WRONG_KIND],
    ['PNG Image File is not a spreadsheet', WRONG_KIND],
    ['Could not find main document part. Are you sure this is a valid .docx file?', WRONG_KIND],
    ['File is password-protected', PROTECTED],
    ['Encrypted zip are not supported', PROTECTED],
    ["Cannot set properties of undefined (setting 'name')", DAMAGED],
    ["Cannot read properties of null (reading 'length')", DAMAGED],
    ['Corrupted zip: missing 1024 bytes.', DAMAGED],
    ['Invalid PDF structure.', DAMAGED],
    ['Unexpected end of data', DAMAGED],
    ['The PDF file is empty, i.e. its size is zero bytes.', EMPTY],
    ['Array buffer allocation failed', TOO_LARGE],
    ['Maximum call stack size exceeded', TOO_LARGE],
    ['Unsupported chart type', UNSUPPORTED],
    ['Failed to fetch', UNREADABLE],
    ['something nobody foresaw', UNREADABLE],
  ])('%s → %s', (message, text) => {
    expect(failureText(new Error(message))).toEqual({ text, detail: message });
  });

  it('reads the class name too: a password exception with a bland message', () => {
    expect(failureText(named('PasswordException', 'No password given')).text).toBe(PROTECTED);
  });

  it.each([
    ['文件受密码保护，无法打开'],
    ['不是 Word 97-2003 文档（文件头标识不符）'],
  ])('keeps a reader\'s own Chinese sentence as it is: %s', (message) => {
    expect(failureText(new Error(message))).toEqual({ text: message, detail: '' });
  });

  it('does not pass on a Chinese sentence that wraps a library message', () => {
    expect(failureText(new Error('解析失败：Cannot read properties of undefined (reading \'x\')'))).toEqual({
      text: DAMAGED,
      detail: '解析失败：Cannot read properties of undefined (reading \'x\')',
    });
  });

  it.each([
    ['a string', 'File is password-protected', PROTECTED],
    ['nothing', undefined, UNREADABLE],
  ])('copes with a thrown %s', (_label, thrown, text) => expect(failureText(thrown).text).toBe(text));
});
