/** Room the comment prompt keeps from the window's right and bottom edges. */
export const PROMPT_EDGE_ROOM = { x: 340, y: 60 } as const;

/** Where the prompt sits for a press at (x, y): pulled in so that it stays inside the window. */
export function promptPosition(x: number, y: number, innerWidth: number, innerHeight: number): { left: number; top: number } {
  return {
    left: Math.min(x, innerWidth - PROMPT_EDGE_ROOM.x),
    top: Math.min(y, innerHeight - PROMPT_EDGE_ROOM.y),
  };
}
