# Sourced by the PDF benchmarks: make_corpus DIR writes DIR/corpus/*.pdf, varied PDFs from third
# parties: LibreOffice's conversions of the repository's own office fixtures (Chinese text, tables,
# pictures, slides, sheets), TeX- and DocBook-made manuals shipped by Debian, and the PDF view's
# fixtures (turned and cropped pages, JPEG 2000, a font that is not embedded).
make_corpus() { # dir
  local work=$1 out="$1/corpus"
  [[ -f "$out/.done" ]] && return
  mkdir -p "$out"
  local src
  for src in ui/word/fixtures/report.docx ui/word/fixtures/picture.docx ui/slides/fixtures/deck.pptx \
             ui/slides/fixtures/weekly.pptx ui/sheet/fixtures/workbook.xlsx ui/sheet/fixtures/png-image.xlsx; do
    soffice --headless -env:UserInstallation=file://"$work"/lo-profile --convert-to pdf --outdir "$out" "$QL_ROOT/$src" >/dev/null 2>&1 || true
  done
  cp "$QL_ROOT"/ui/pdf/fixtures/{three-pages,turned,jpx,cjk-font}.pdf "$out/"
  local doc
  for doc in /usr/share/doc/libtasn1-doc/libtasn1.pdf /usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf; do
    [[ -f "$doc" ]] && qpdf --empty --pages "$doc" 1-12 -- "$out/$(basename "$doc")" 2>/dev/null || true
  done
  touch "$out/.done"
}
