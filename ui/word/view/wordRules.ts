// The page's look: a sheet of the document's width on the muted background; paragraphs start
// from Word's own defaults (no margins of their own, text as typed, single spacing from the font, tabs every half inch).
export const WORD_RULES = `
.ql-word-page{background:#fff;color:#000;margin:0 auto;box-shadow:var(--shadow);min-height:100%;max-width:none;font-family:var(--font-sans);font-size:10.5pt;line-height:normal}
.ql-word-chunk{outline:none;content-visibility:auto;contain-intrinsic-size:auto 3000px;isolation:isolate}
.ql-docx-editor{outline:none;white-space:pre-wrap;overflow-wrap:break-word;tab-size:48px;min-height:240px}
.ql-docx-editor p,.ql-word-header p,.ql-word-footer p,.ql-word-notes p{margin:0;min-height:1em}
.ql-word-page p[data-label]::before{content:attr(data-label);display:inline-block;min-width:var(--ql-label-width,auto);text-indent:0;font-weight:var(--ql-label-weight,inherit);color:var(--ql-label-color,inherit);white-space:pre}
.ql-word-header,.ql-word-footer{color:#444;user-select:text;white-space:pre-wrap}
.ql-word-header:not(:empty){border-bottom:1px dashed #c8ccd2;padding-bottom:6px;margin-bottom:8px}
.ql-word-footer:not(:empty){border-top:1px dashed #c8ccd2;padding-top:6px;margin-top:8px}
.ql-word-line-at-least *{line-height:normal}
.ql-word-line-exact *{vertical-align:top}
.ql-word-tab{tab-size:0;text-indent:0}
.ql-word-table{border-collapse:collapse;table-layout:fixed;max-width:none}
.ql-word-table td{padding:0 7.2px;vertical-align:top;overflow-wrap:break-word}
.ql-word-page img{display:inline-block;vertical-align:bottom}
.ql-word-box{white-space:pre-line;display:inline-flex;align-items:center;justify-content:center;box-sizing:border-box;max-width:100%;padding:8px;border:1px dashed #d9a300;border-radius:4px;color:#8a6d1a;font-size:12px;background:rgba(217,163,0,.06);vertical-align:bottom;text-indent:0}
.ql-word-noteref{vertical-align:super;font-size:65%;color:#1f5fbf}
.ql-word-comment{display:inline-block;margin:0 2px;padding:0 3px;font-size:10px;line-height:14px;border-radius:3px;background:#ffe58f;color:#614700;vertical-align:super;cursor:help;text-indent:0}
.ql-word-break{display:block;height:0;border-top:1px dashed #9aa3ad;margin:10px 0;position:relative}
.ql-word-break::after{content:attr(data-label);position:absolute;right:0;top:-8px;font-size:10px;color:#7a838c;background:#fff;padding:0 4px}
.ql-word-page-before{border-top:1px dashed #9aa3ad;padding-top:10px}
.ql-word-section-end{border-bottom:1px dotted #9aa3ad}
.ql-word-page ins{text-decoration:underline;color:#1a7f37}
.ql-word-page del{text-decoration:line-through;color:#b42318}
.ql-word-page a{color:#1f5fbf;text-decoration:underline;cursor:text}
.ql-word-notes-area:not(:empty){border-top:1px solid #c8ccd2;margin-top:12px;padding-top:8px;font-size:9pt}
.ql-word-notes-title{font-weight:600;color:#555;margin:4px 0}
.ql-word-note{display:flex;gap:6px}
.ql-word-note-number{color:#1f5fbf;min-width:1.5em}
`;
