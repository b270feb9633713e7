#!/usr/bin/env python3
"""Writes paper-like Japanese text in cp932 with CR LF: pages with a header line, a
footer and a form feed, numbered sections, running lines, figure captions and references.
Usage: make-paper-text.py OUTPUT SIZE_IN_BYTES [SEED]"""
import random
import sys

SENTENCES = [
    "本稿では、論文から取り出したテキストの行を整形する方法について述べる。",
    "実験の結果、提案手法は従来の方法に比べて誤りを大きく減らした。",
    "特に日本語の文書では、単語の間に空白がないため改行をそのまま取り除けばよい。",
    "表2に示すとおり、見出しの分類はほぼすべての論文で正しく行われた。",
    "一方で、行頭が数字で始まる本文の行では、節の見出しと誤る場合があった。",
    "今後は、表や数式を含むページの扱いについて検討を進める予定である。",
    "データは国内の学会誌から無作為に選んだ２０編の論文である。",
    "処理時間は一編あたり平均０.３秒であり、実用上の問題はない。",
    "The results in Section 3 are consistent with earlier reports (Smith et al., 2019).",
    "なお、本研究の一部は科学研究費補助金の支援を受けた。",
]


def running_lines(rng, count):
    text = "".join(rng.choice(SENTENCES) for _ in range(count * 2))
    width = rng.randint(36, 44)
    return [text[i:i + width] for i in range(0, count * width, width)]


def page(rng, number, section):
    lines = [f"{number} 日本語処理研究 2024"]
    for block in range(3):
        section += 1
        lines.append(f"{section // 4 + 1}.{section % 4 + 1} 節の見出し{section}")
        lines += running_lines(rng, rng.randint(8, 14))
        if rng.random() < 0.2:
            lines.append(f"図{section} 処理の流れと各段階の出力")
    if rng.random() < 0.1:
        lines.append("参考文献")
        lines += [f"[{i}] 山田太郎: 文書構造の推定, 情報処理, Vol. {i}, pp. 1-10 (2020)." for i in range(1, 4)]
    lines.append(f"--{number}--\f")
    return lines, section


def main():
    output, size = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    written, number, section = 0, 1, 0
    with open(output, "wb") as out:
        while written < size:
            lines, section = page(rng, number, section)
            data = ("\r\n".join(lines) + "\r\n").encode("cp932")
            room = size - written
            if len(data) > room:
                # End on a whole line, so no character is cut in two, and pad to the size.
                data = data[: data.rfind(b"\r\n", 0, max(room - 2, 0)) + 2]
                data += b" " * (room - len(data))
            out.write(data)
            written += len(data)
            number += 1


if __name__ == "__main__":
    main()
