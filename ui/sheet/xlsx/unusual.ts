/**
 * The package holds something outside the common shape this reader takes on (a structure the
 * codec reads in a way of its own, damage, another format): the workbook codec reads it instead.
 */
export class UnusualWorkbook extends Error {}

export function unusual(reason: string): never {
  throw new UnusualWorkbook(reason);
}
