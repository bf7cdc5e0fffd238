"""The cohort's QC table and its picture, from trelvo's members files:

cohort.qc.tsv           one line per sample of the sheets: family, sample,
                        role, the family's status, then every column of
                        trelvo's members file by its title (NA where a family
                        has no such column or was not called), and `flagged`
                        (not used by trelvo, or its `qc` column or a column
                        titled with "flag" says anything but pass or no)
cohort.qc.png           the QC table drawn: LRR SD against BAF drift when the
                        members files have both, else the LRR spread of every
                        sample; flagged samples are labelled

Run by Snakemake (the rule `qc_table`); the functions are tested on hand-made
families with the other cohort reports.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cohort_reports import load_family, status_title, write_atomically  # noqa: E402
from cohort_summary import read_status  # noqa: E402

# Words of a flag column that say "not flagged".
NOT_FLAGGED = ("", ".", "-", "na", "ok", "pass", "no", "false", "0", "none")


def qc_rows(sheet_members, families_by_name, family_status):
    """(titles, rows) of the QC table: one row per sample of the sheets, in
    the sheets' order. sheet_members: (family, sample, role) triples."""
    columns = []
    for fam in families_by_name.values():
        for t in fam.member_titles:
            if t not in columns:
                columns.append(t)
    titles = ["family", "sample", "role", "family_status"] + columns + ["flagged"]
    rows = []
    for family, sample, role in sheet_members:
        fam = families_by_name.get(family)
        values = fam.member_rows.get(sample, {}) if fam else {}
        row = [family, sample, role, family_status.get(family, "failed")]
        row += [values.get(t, "NA") if values else "NA" for t in columns]
        row.append("yes" if flagged(values, fam.member_titles if fam else []) else "no")
        rows.append(row)
    return titles, rows


def flagged(values, titles):
    """A sample is flagged when trelvo did not use it, or the column `qc`
    (trelvo's figures outside their limits) or one whose title holds "flag"
    says anything but pass or no."""
    if not values:
        return False
    key = status_title(titles)
    if key and values.get(key, "used").strip().lower() not in ("used", "yes", "true", "1"):
        return True
    return any(("flag" in t.lower() or t.lower() == "qc") and values.get(t, "").strip().lower() not in NOT_FLAGGED
               for t in titles)


def find_column(titles, *needles, avoid=()):
    """The first title holding every needle (any case) and no word of avoid."""
    for t in titles:
        low = t.lower()
        if all(n in low for n in needles) and not any(a in low for a in avoid):
            return t
    return None


def as_float(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def qc_picture(titles, rows, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    lrr_sd = find_column(titles, "lrr_sd") or find_column(titles, "lrr", "sd") or find_column(titles, "lrr", "spread")
    drift = find_column(titles, "baf_drift") or find_column(titles, "baf", "drift")
    at = {t: i for i, t in enumerate(titles)}
    fig, ax = plt.subplots(figsize=(8, 5.5))
    labelled = 0
    if lrr_sd and drift:
        points = [(as_float(r[at[lrr_sd]]), as_float(r[at[drift]]), r) for r in rows]
        points = [(x, y, r) for x, y, r in points if x is not None and y is not None]
        ax.set_xlabel(lrr_sd)
        ax.set_ylabel(drift)
        # The usual limits of array QC (trelvo's defaults for its qc column).
        ax.axvline(0.3, color="#999999", lw=0.8, ls="--")
        ax.axhline(0.01, color="#999999", lw=0.8, ls="--")
        title = f"{lrr_sd} against {drift}, {len(points)} samples"
    else:
        column = lrr_sd or find_column(titles, "spread")
        points = [(i, as_float(r[at[column]]), r) for i, r in enumerate(rows)] if column else []
        points = [(x, y, r) for x, y, r in points if y is not None]
        ax.set_xlabel("sample (in the sheets' order)")
        ax.set_ylabel(column or "no LRR spread in the members files")
        title = f"{column} of {len(points)} samples" if column else "no QC figures in the members files"
    for x, y, r in points:
        bad = r[-1] == "yes"
        ax.scatter([x], [y], s=22 if bad else 12, c="#c0392b" if bad else "#555555", zorder=3 if bad else 2)
        if bad:
            ax.annotate(f"{r[1]} ({r[0]})", (x, y), textcoords="offset points", xytext=(4, 4), fontsize=7)
            labelled += 1
    ax.set_title(title + (f", {labelled} flagged" if labelled else ", none flagged"), fontsize=10)
    fig.tight_layout()
    tmp = path + ".part.png"
    fig.savefig(tmp, dpi=90)
    plt.close(fig)
    os.replace(tmp, path)


def write_qc(status_paths, sheet_members, out_table, out_picture):
    family_status = {}
    families = {}
    for path in status_paths:
        status = read_status(path)
        family_status[status["family"]] = status["status"]
        fam = load_family(path)
        if fam is not None:
            families[fam.name] = fam
    titles, rows = qc_rows(sheet_members, families, family_status)
    write_atomically(out_table, "\t".join(titles) + "\n", ["\t".join(r) + "\n" for r in rows])
    qc_picture(titles, rows, out_picture)


if __name__ == "__main__":
    sm = globals()["snakemake"]  # noqa: F821 (set by Snakemake's script directive)
    write_qc(list(sm.input.status), sm.params.members, sm.output.table, sm.output.picture)
