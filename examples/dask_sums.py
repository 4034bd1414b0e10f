#!/usr/bin/python3
"""The one-way analysis of CSV shards spread over a Dask cluster.

Each partition of the shards is handed, as the CSV text it was read from, to
`oneway --write-sums -`, which returns one row per treatment with the exact
count, sum and sum of squares; the rows of all partitions are merged by
`oneway --sums -`, exactly and in any order.  Nothing is rounded on the way:
the values stay text from the shards to the program.  As a check, the shards
read whole give the same figures with --accurate, to every digit.

    ONEWAY=path/to/oneway /usr/bin/python3 examples/dask_sums.py

A LocalCluster of 4 worker processes in a temporary folder, stopped at the
end; with a real cluster, only the Client's address changes.
"""
import io
import json
import os
import subprocess
import sys
import tempfile

import dask.dataframe as dd
import pandas as pd
from distributed import Client, LocalCluster

ONEWAY = os.environ.get("ONEWAY", "oneway")
SHARDS = 4
ROWS_PER_SHARD = 50000
COLUMNS = ["label", "n", "sum", "sum_squares"]


def partition_sums(part: pd.DataFrame) -> pd.DataFrame:
    """The exact sums of one partition's treatments, from oneway."""
    if part.empty:
        return pd.DataFrame({c: pd.Series(dtype=str) for c in COLUMNS})
    done = subprocess.run([ONEWAY, "--write-sums", "-"], input=part.to_csv(index=False),
                          capture_output=True, text=True, check=True)
    return pd.read_csv(io.StringIO(done.stdout), dtype=str, keep_default_na=False)


def write_shards(folder: str) -> list:
    """Shards of a trial of 5 sites: values near 10^4 with one to three decimals."""
    paths = []
    for shard in range(SHARDS):
        path = os.path.join(folder, f"shard-{shard}.csv")
        with open(path, "w") as out:
            out.write("site,response\n")
            for r in range(ROWS_PER_SHARD):
                i = shard * ROWS_PER_SHARD + r
                places = 1 + i % 3
                whole = 10000 * 10**places + (i * 7919) % 100003 + (i % 5) * 250
                text = str(whole)
                out.write(f"site-{i % 5},{text[:-places]}.{text[-places:]}\n")
        paths.append(path)
    return paths


def oneway_json(arguments: list, text: str = None) -> dict:
    done = subprocess.run([ONEWAY, *arguments, "--json"], input=text, capture_output=True,
                          text=True, check=True)
    return json.loads(done.stdout)


def exact_texts(node) -> list:
    """Every exact_text of a report's figures, in document order."""
    if isinstance(node, dict):
        found = [node["exact_text"]] if "exact_text" in node else []
        for value in node.values():
            found += exact_texts(value)
        return found
    if isinstance(node, list):
        return [t for value in node for t in exact_texts(value)]
    return []


def main() -> int:
    with tempfile.TemporaryDirectory() as folder:
        shards = write_shards(folder)
        with LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                          dashboard_address=None, local_directory=folder) as cluster, \
                Client(cluster):
            # Values as text: a float would round them before they are added.
            frame = dd.read_csv(shards, dtype=str, keep_default_na=False, blocksize="256kB")
            meta = pd.DataFrame({c: pd.Series(dtype=str) for c in COLUMNS})
            sums = frame.map_partitions(partition_sums, meta=meta).compute()
            partitions = frame.npartitions
        from_sums = oneway_json(["--sums", "-"], sums.to_csv(index=False))
        from_rows = oneway_json([*shards, "--accurate"])
    # The report's twelve figures, each to every digit.
    figures = exact_texts(from_sums["figures"])
    if len(figures) < 12 or figures != exact_texts(from_rows["figures"]):
        print("dask: the figures from the sums differ from those of the rows", file=sys.stderr)
        return 1
    print(f"dask: {SHARDS * ROWS_PER_SHARD} rows in {partitions} partitions on 4 workers,"
          f" {from_sums['design']['k']} sites; f = {from_sums['figures']['f']['exact_text']}"
          " from the sums and from the rows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
