/** The saved file's name: the opened name without a trailing .doc/.docx (any case), plus ".docx". */
export function docxOutputName(openedName: string): string {
  return openedName.replace(/\.docx?$/i, '') + '.docx';
}
