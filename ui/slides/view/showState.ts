// The slide show's state as pure steps: which slide is shown, the black screen, a typed slide
// number, and the end screen after the last slide.
import type { Slide } from '../model';

export interface ShowState {
  index: number;
  black: boolean;
  /** Digits typed so far for "number + Enter". */
  typed: string;
  /** Past the last slide: the end screen; one more step ends the show. */
  ended: boolean;
}

export type ShowStep = ShowState | 'exit';

function visibleIndices(slides: readonly Slide[]): number[] {
  const visible = slides.map((s, i) => (s.hidden ? -1 : i)).filter((i) => i >= 0);
  return visible.length > 0 ? visible : slides.map((_, i) => i);
}

export function startShow(slides: readonly Slide[], from: number): ShowState {
  const visible = visibleIndices(slides);
  const index = visible.find((i) => i >= from) ?? visible[visible.length - 1] ?? 0;
  return { index, black: false, typed: '', ended: false };
}

export function nextSlide(slides: readonly Slide[], state: ShowState): ShowStep {
  if (state.ended) return 'exit';
  if (state.black) return { ...state, black: false, typed: '' };
  const next = visibleIndices(slides).find((i) => i > state.index);
  return next === undefined ? { ...state, ended: true, typed: '' } : { ...state, index: next, typed: '' };
}

export function previousSlide(slides: readonly Slide[], state: ShowState): ShowState {
  if (state.ended) return { ...state, ended: false, typed: '' };
  if (state.black) return { ...state, black: false, typed: '' };
  const visible = visibleIndices(slides);
  const previous = [...visible].reverse().find((i) => i < state.index);
  return { ...state, index: previous ?? state.index, typed: '' };
}

/** A key of the show: the next state, 'exit' to end it, or null when the key means nothing here. */
export function showKey(slides: readonly Slide[], state: ShowState, key: string): ShowStep | null {
  if (/^[0-9]$/.test(key)) return { ...state, typed: (state.typed + key).slice(-4) };
  switch (key) {
    case 'Escape':
      return 'exit';
    case 'ArrowRight':
    case 'ArrowDown':
    case 'PageDown':
    case ' ':
    case 'n':
    case 'N':
      return nextSlide(slides, state);
    case 'Enter': {
      if (state.typed) {
        const target = Number(state.typed) - 1;
        const index = Math.max(0, Math.min(slides.length - 1, target));
        return { index, black: false, typed: '', ended: false };
      }
      return nextSlide(slides, state);
    }
    case 'ArrowLeft':
    case 'ArrowUp':
    case 'PageUp':
    case 'Backspace':
    case 'p':
    case 'P':
      return previousSlide(slides, state);
    case 'Home':
      return startShow(slides, 0);
    case 'End': {
      const visible = visibleIndices(slides);
      return { index: visible[visible.length - 1] ?? 0, black: false, typed: '', ended: false };
    }
    case 'b':
    case 'B':
    case '.':
      return { ...state, black: !state.black, typed: '' };
    default:
      return null;
  }
}
