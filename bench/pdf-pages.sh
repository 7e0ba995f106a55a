# Sourced by the PDF benchmarks: make_pdf DIR PAGES writes DIR/pages-PAGES.pdf (Letter pages of
# Chinese and Latin text, converted by LibreOffice) unless it is already there.
make_pdf() { # dir pages
  local work=$1 n=$2 src="$1/pages-$2.fodt"
  [[ -s "$work/pages-$n.pdf" ]] && return
  python3 - "$n" > "$src" <<'PY'
import sys
n = int(sys.argv[1])
para = ("青岚办公基准文档：本段用于测量页面绘制的速度与内存。The quick brown fox jumps over the lazy dog; "
        "数字 0123456789，标点「」、。！？与英文 Lorem ipsum dolor sit amet, consectetur adipiscing elit. ")
body = []
for p in range(n):
    style = ' text:style-name="Break"' if p else ''
    body.append(f'<text:h text:outline-level="1"{style}>第 {p + 1} 页 · Page {p + 1}</text:h>')
    body += [f'<text:p>{para * 2}</text:p>' for _ in range(3)]
print(f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
 <style:page-layout style:name="Letter"><style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in"
  fo:margin-top="0.8in" fo:margin-bottom="0.8in" fo:margin-left="0.8in" fo:margin-right="0.8in"/></style:page-layout>
 <style:style style:name="Break" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="Letter"/></office:master-styles>
<office:body><office:text>{"".join(body)}</office:text></office:body>
</office:document>''')
PY
  soffice --headless -env:UserInstallation=file://"$work"/lo-profile --convert-to pdf --outdir "$work" "$src" >/dev/null 2>&1
  local got
  got=$(pdfinfo "$work/pages-$n.pdf" | awk '/^Pages:/ {print $2}')
  [[ "$got" == "$n" ]] || { echo "pages-$n.pdf has $got pages" >&2; rm -f "$work/pages-$n.pdf"; return 1; }
}
