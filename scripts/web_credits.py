#!/usr/bin/env python3
"""Writes CREDITS.md as a small HTML page for the browser build (a browser shows Markdown as
raw text). Knows what the credits use: headings, paragraphs, lists, tables, code spans and
links and code blocks. Usage: web_credits.py CREDITS.md OUT.html"""
import html
import re
import sys


def inline(text):
    out = []
    for part in re.split(r"(`[^`]*`)", text):
        if part.startswith("`") and part.endswith("`") and len(part) >= 2:
            out.append("<code>" + html.escape(part[1:-1]) + "</code>")
            continue
        part = html.escape(part, quote=False)
        part = re.sub(r"&lt;(https?://[^\s&]+)&gt;", r'<a href="\1">\1</a>', part)
        part = re.sub(r"\[([^\]]+)\]\((https?://[^)\s]+)\)", r'<a href="\2">\1</a>', part)
        part = re.sub(r"\*\*([^*]+)\*\*", r"<strong>\1</strong>", part)
        out.append(part)
    return "".join(out)


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def convert(lines):
    body = []
    para = []
    items = []
    table = []

    def flush():
        if para:
            body.append("<p>" + inline(" ".join(para)) + "</p>")
            para.clear()
        if items:
            body.append("<ul>" + "".join("<li>" + inline(i) + "</li>" for i in items) + "</ul>")
            items.clear()
        if table:
            head, rows = table[0], [r for r in table[2:]]
            body.append("<table><thead><tr>" + "".join("<th>" + inline(c) + "</th>" for c in head)
                        + "</tr></thead><tbody>"
                        + "".join("<tr>" + "".join("<td>" + inline(c) + "</td>" for c in r) + "</tr>"
                                  for r in rows)
                        + "</tbody></table>")
            table.clear()

    fence = None
    for raw in lines:
        line = raw.rstrip("\n")
        if fence is not None:
            if line.strip().startswith("```"):
                body.append("<pre><code>" + html.escape("\n".join(fence)) + "</code></pre>")
                fence = None
            else:
                fence.append(line)
            continue
        if line.strip().startswith("```"):
            flush()
            fence = []
            continue
        heading = re.match(r"^(#{1,6})\s+(.*)$", line)
        if heading:
            flush()
            level = len(heading.group(1))
            body.append(f"<h{level}>{inline(heading.group(2))}</h{level}>")
        elif line.strip().startswith("|"):
            if para or items:
                flush()
            table.append(cells(line))
        elif re.match(r"^\s*[-*]\s+", line):
            if para or table:
                flush()
            items.append(re.sub(r"^\s*[-*]\s+", "", line))
        elif not line.strip():
            flush()
        elif items and line.startswith(" "):
            items[-1] += " " + line.strip()
        else:
            if items or table:
                flush()
            para.append(line.strip())
    flush()
    return "\n".join(body)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        lines = f.readlines()
    title = re.sub(r"^#+\s*", "", lines[0]).strip() if lines else "Credits"
    page = f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{html.escape(title)}</title>
<style>
  body {{ max-width: 60em; margin: 1em auto; padding: 0 1em; font: 15px/1.5 sans-serif;
    background: #111; color: #ddd; }}
  a {{ color: #c9b458; }}
  code {{ background: #222; padding: 0 3px; }}
  table {{ border-collapse: collapse; }}
  th, td {{ border: 1px solid #444; padding: 3px 6px; text-align: left; vertical-align: top; }}
</style>
</head>
<body>
{convert(lines)}
<p><a href="vlgothic.txt">VL Gothic licence</a> · <a href="freepats.txt">freepats licence</a></p>
</body>
</html>
"""
    with open(target, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
