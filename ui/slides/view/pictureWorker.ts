// Turns a picture's data URL into a Blob off the page's thread: handing a data URL of several
// megabytes to fetch on the page parses and copies it there, a long task in the middle of paging.
self.onmessage = async (event: MessageEvent<[number, string]>) => {
  const [id, src] = event.data;
  try {
    const blob = await (await fetch(src)).blob();
    self.postMessage([id, blob]);
  } catch {
    self.postMessage([id, null]);
  }
};
