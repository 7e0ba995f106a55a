import { WORD_RULES } from '../view/wordRules';

// The print view draws each sheet of paper as a box of the page's size with the body, header and
// footer placed in it; the screen's own marks (break lines, section lines, header rules) go.
export const PRINT_RULES =
  WORD_RULES +
  `
.ql-word-sheet{position:relative;overflow:hidden;box-sizing:border-box;box-shadow:none;min-height:0;margin:0;break-after:page;page-break-after:always;contain:strict}
.ql-word-sheet:last-child{break-after:auto;page-break-after:auto}
.ql-word-sheet>.ql-word-header,.ql-word-sheet>.ql-word-footer{position:absolute;border:0;margin:0;padding:0;color:inherit}
.ql-word-sheet>.ql-word-print-body{position:absolute;min-height:0;padding:0;tab-size:inherit;display:flex;flex-direction:column;align-items:stretch}
.ql-word-print-body>*{flex:none}
.ql-word-print-body>table{align-self:flex-start}
.ql-word-sheet .ql-word-page-before{border-top:0;padding-top:0}
.ql-word-sheet .ql-word-section-end{border-bottom:0}
.ql-word-sheet .ql-word-break{display:none}
.ql-word-sheet .ql-word-comment{display:none}
.ql-word-print-body>.ql-word-notes-title{margin-top:12px;border-top:1px solid #888;padding-top:6px;font-size:9pt}
.ql-word-print-body>.ql-word-note{font-size:9pt}
`;
