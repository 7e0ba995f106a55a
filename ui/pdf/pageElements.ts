/** The elements that show one page: a wrapper holding the page canvas and, over it, the input layer. */
export interface PageElements {
  readonly wrapper: HTMLDivElement;
  readonly canvas: HTMLCanvasElement;
  readonly layer: HTMLDivElement;
}

export function createPageElements(width: number, height: number): PageElements {
  const pixelWidth = Math.floor(width);
  const pixelHeight = Math.floor(height);
  const canvas = document.createElement('canvas');
  canvas.width = pixelWidth;
  canvas.height = pixelHeight;
  Object.assign(canvas.style, {
    display: 'block',
    width: '100%',
    maxWidth: `${width}px`,
    margin: '0 auto 16px',
    // Keeps the page's place while its raster is released far from the view.
    aspectRatio: `${pixelWidth} / ${pixelHeight}`,
    background: '#FFFFFF',
  });

  const wrapper = document.createElement('div');
  Object.assign(wrapper.style, { position: 'relative', width: '100%', maxWidth: `${width}px`, margin: '0 auto 16px' });

  const layer = document.createElement('div');
  Object.assign(layer.style, { position: 'absolute', inset: '0', background: 'transparent', cursor: 'default' });

  wrapper.append(canvas, layer);
  return { wrapper, canvas, layer };
}
