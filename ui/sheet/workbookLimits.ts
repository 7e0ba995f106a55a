/**
 * A sheet's declared range is trusted by the codec, so a file of a few hundred bytes can claim
 * all 17 billion positions of a worksheet. Up to this many positions the declared range is used
 * as it stands; beyond it, only the part that actually holds cells.
 */
export const DECLARED_RANGE_TRUSTED_POSITIONS = 1_000_000;

/** Positions (cells, blank ones included) one workbook may spread over the grid. */
export const MAX_WORKBOOK_POSITIONS = 10_000_000;
