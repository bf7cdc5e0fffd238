#!/usr/bin/python3
"""Plot of famcalib's table: event recall, precision and F1 per change penalty.

usage: famcalib_plot.py TABLE.tsv OUT.png [--recommended LAM] [--title TEXT]

TABLE.tsv is famcalib's calibration.tsv (a '#' title line, then lam and the
family-event figures recall, precision, f1, denovo_recall, denovo_precision,
false_denovo_per_family and counts per line; 'nan' where a figure is
undefined).
"""
import argparse
import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SERIES = [  # column, label, style
    ("recall", "recall", dict(color="tab:blue", marker="o")),
    ("precision", "precision", dict(color="tab:orange", marker="s")),
    ("f1", "F1", dict(color="black", marker="D", linewidth=2.2)),
    ("denovo_recall", "de novo recall", dict(color="tab:blue", marker="o", linestyle="--", alpha=0.6)),
    ("denovo_precision", "de novo precision",
     dict(color="tab:orange", marker="s", linestyle="--", alpha=0.6)),
]


def read_table(path):
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    if not lines or not lines[0].startswith("#"):
        raise ValueError(f"{path}: no title line")
    names = lines[0][1:].split("\t")
    rows = []
    for number, line in enumerate(lines[1:], start=2):
        fields = line.split("\t")
        if len(fields) != len(names):
            raise ValueError(f"{path} line {number}: {len(fields)} fields, expected {len(names)}")
        rows.append({name: float(value) for name, value in zip(names, fields)})
    if not rows:
        raise ValueError(f"{path}: no rows")
    return rows


def main(argv):
    parser = argparse.ArgumentParser(description="Plot famcalib's calibration table.")
    parser.add_argument("table")
    parser.add_argument("out")
    parser.add_argument("--recommended", type=float)
    parser.add_argument("--title", default="")
    args = parser.parse_args(argv)

    try:
        rows = read_table(args.table)
    except (OSError, ValueError) as e:
        print(f"famcalib_plot: {e}", file=sys.stderr)
        return 1
    lams = [r["lam"] for r in rows]

    fig, ax = plt.subplots(figsize=(9.5, 5))
    for column, label, style in SERIES:
        values = [r[column] for r in rows]
        if all(math.isnan(v) for v in values):
            continue
        ax.plot(lams, values, label=label, **style)
    if args.recommended is not None:
        ax.axvline(args.recommended, color="tab:green", linestyle=":", linewidth=1.5,
                   label=f"recommended -lam {args.recommended:g}")
    ax.set_xlabel("change penalty -lam")
    ax.set_ylabel("share of CNVs (recall) or calls (precision)")
    ax.set_ylim(-0.02, 1.02)
    ax.set_xticks(lams)
    ax.grid(True, alpha=0.3)
    ax.legend(loc="upper left", bbox_to_anchor=(1.01, 1.0), fontsize=9)
    title = "famcalib: accuracy per change penalty"
    ax.set_title(title + ("\n" + args.title if args.title else ""), fontsize=11)
    fig.tight_layout()
    fig.savefig(args.out, dpi=110)
    plt.close(fig)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
