/** The annotation tools of the PDF view. */
export type ToolMode = 'none' | 'highlight' | 'comment' | 'freehand';

/** Clicking the current tool's button turns it off; any other button switches to its tool. */
export function toggledTool(current: ToolMode, clicked: Exclude<ToolMode, 'none'>): ToolMode {
  return current === clicked ? 'none' : clicked;
}
