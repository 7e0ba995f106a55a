/** Page-number fields show their sheet's number and the count of sheets, in place of the figure saved with the file. */
export function fillPageFields(tree: HTMLElement): void {
  const sheets = tree.querySelectorAll<HTMLElement>('.ql-word-sheet');
  const total = String(sheets.length);
  for (const sheet of sheets) {
    for (const field of sheet.querySelectorAll<HTMLElement>('[data-field]')) {
      field.textContent = field.dataset.field === 'page' ? (sheet.dataset.pageNumber ?? '') : total;
    }
  }
}
