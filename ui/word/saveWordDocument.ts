import { Packer } from 'docx';
import { saveDownload } from '../frame/fileIntake';
import { composeDocx } from './composeDocx';
import { docxOutputName } from './outputName';

/** Composes the surface as it is now, packs it and offers it as a download named after the opened file. */
export async function saveWordDocument(surface: HTMLElement, openedName: string): Promise<void> {
  const packed = await Packer.toBlob(composeDocx(surface));
  await saveDownload(docxOutputName(openedName), packed);
}
