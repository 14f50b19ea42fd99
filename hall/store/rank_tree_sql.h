// The pieces of SQL that count the entries in a binary indexed tree (a
// Fenwick tree) over the score, written once for the migration that makes
// it and the statements that read it.
//
// An entry's place is 1 + the entries before it. A B-tree cannot count a
// range without walking it, so the entries are also counted in rank_nodes
// (node → entries): the key of a score runs from 0 (the highest int32) to
// 2^32 - 1 (the lowest); node i (1-based, up to 2^32) counts the keys in
// (i - lowbit(i), i], so node 2^32 holds them all. The entries above a key
// are the sum of at most 32 nodes; an insert adds 1 to at most 33.
#pragma once

// The key of a score (an SQL expression).
#define TG_RANK_KEY(score) "(2147483647 - CAST(" score " AS BIGINT))"
// 2^b, 64 bits wide.
#define TG_RANK_BIT(b) "(CAST(1 AS BIGINT) << " b ")"
// The nodes that count an entry of that score: the key with each of its 0
// bits b in turn set together with the bits below, plus one (rank_bits holds
// b = 0..32).
#define TG_RANK_NODES_OF(score)                                                                          \
    "SELECT (" TG_RANK_KEY(score) " | (" TG_RANK_BIT("b") " - 1)) + 1 AS node FROM rank_bits WHERE (" \
    TG_RANK_KEY(score) " >> b) & 1 = 0"
// The count of a node, 0 if it has none.
#define TG_RANK_NODE(node) "COALESCE((SELECT n FROM rank_nodes WHERE node = " node "), 0)"
// Every entry.
#define TG_RANK_ALL TG_RANK_NODE("4294967296")
