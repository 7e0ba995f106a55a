// The package layer the Word, sheet and slide viewers read and save through.
export { OoxmlPackage, type Relationship } from './package';
export { PackageError, type PackageFailure } from './packageError';
export {
  appendToRoot,
  attributesOf,
  decodeXmlEntities,
  escapeXmlAttribute,
  escapeXmlText,
  findElements,
  scanElements,
  spliceText,
  stripInvalidXmlChars,
  type TextEdit,
  type XmlElementRange,
} from './xmlScan';
