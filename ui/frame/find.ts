/**
 * What a viewer answers the frame's find bar. Queries are plain text, matched without regard to
 * case; hits are numbered from 0 in reading order.
 */
export interface FindProvider {
  /**
   * Starts a search for `query`, replacing any earlier one. `report` is called with the number of
   * hits found so far and whether the search is complete (a provider that searches in steps
   * reports as it goes, so the first hits show before the whole document is searched). Returns the
   * function that stops the search.
   */
  search(query: string, report: (hits: number, done: boolean) => void): () => void;
  /** Brings hit `index` of the last search into view and marks it as the current hit. */
  reveal(index: number): void;
  /** Removes every mark of the last search (the bar closed or the query emptied). */
  clear(): void;
}
