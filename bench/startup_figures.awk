# The figures of bench/startup.sh from the lines its rounds print:
#   load before|after <1 min> <5 min> <15 min>
#   bare|game damage|pixels ms <exec to last drawing> map <..> rss_kb <..> cpu_ms <..> ...
#   bare|game damage|pixels failed
# Each figure is the median of the runs with its spread (the least and the
# most), each ratio the game's run against the bare window's run just
# before it by the same method, so a busy moment weighs on both alike.

function Sorted(list, n,    i, j, v) {
    for (i = 2; i <= n; ++i) {
        v = list[i]
        for (j = i - 1; j >= 1 && list[j] > v; --j) list[j + 1] = list[j]
        list[j + 1] = v
    }
}

# "median [least–most]" of list[1..n], after sorting it.
function Figure(list, n, format) {
    if (n == 0) return "—"
    Sorted(list, n)
    median = n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
    return sprintf(format " [" format "–" format "]", median, list[1], list[n])
}

function Add(name, value) { values[name, ++counts[name]] = value }

function Figures(name, format,    i, list) {
    for (i = 1; i <= counts[name]; ++i) list[i] = values[name, i]
    return Figure(list, counts[name] + 0, format)
}

function Value(key,    i) {
    for (i = 3; i < NF; i += 2) if ($i == key) return $(i + 1)
    return ""
}

$1 == "load" { load[$2] = $3 " " $4 " " $5; next }

$1 == "bare" || $1 == "game" {
    kind = $1
    method = $2
    methods[method] = 1
    ++runs[kind, method]
    if ($3 == "failed") {
        ++failed[kind, method]
        bareMs[method] = ""  # no pair for the game's run after a failed bare one
        next
    }
    Add(kind SUBSEP method SUBSEP "ms", Value("ms"))
    Add(kind SUBSEP method SUBSEP "map", Value("map"))
    Add(kind SUBSEP method SUBSEP "rss", Value("rss_kb") / 1024)
    Add(kind SUBSEP method SUBSEP "cpu", Value("cpu_ms"))
    if (method == "pixels") Add(kind SUBSEP "period", Value("period_ms"))
    if (kind == "bare") {
        bareMs[method] = Value("ms")
        bareRss[method] = Value("rss_kb")
    } else if (bareMs[method] != "" && bareMs[method] > 0 && bareRss[method] > 0) {
        Add(method SUBSEP "ratio", Value("ms") / bareMs[method])
        Add(method SUBSEP "rss ratio", Value("rss_kb") / bareRss[method])
        ++pairs[method]
    }
    if (kind == "bare") next
    bareMs[method] = ""
}

END {
    printf "load average (1, 5, 15 min) before: %s, after: %s\n", \
        ("before" in load) ? load["before"] : "—", ("after" in load) ? load["after"] : "—"
    split("damage pixels", order, " ")
    title["damage"] = "by the X server's DAMAGE reports: exec to the last drawing"
    title["pixels"] = "by the root window's pixels: exec to the last change"
    for (m = 1; m <= 2; ++m) {
        method = order[m]
        if (!(method in methods)) continue
        print title[method] ", median [least–most]:"
        for (k = 1; k <= 2; ++k) {
            kind = k == 1 ? "bare" : "game"
            printf "  %-4s %s ms  mapped %s ms  RSS %s MiB  CPU %s ms", kind, \
                Figures(kind SUBSEP method SUBSEP "ms", "%.1f"), Figures(kind SUBSEP method SUBSEP "map", "%.1f"), \
                Figures(kind SUBSEP method SUBSEP "rss", "%.1f"), Figures(kind SUBSEP method SUBSEP "cpu", "%.0f")
            if (method == "pixels") printf "  read every %s ms", Figures(kind SUBSEP "period", "%.1f")
            printf "  (%d runs", runs[kind, method]
            if (failed[kind, method] > 0) printf ", %d failed", failed[kind, method]
            print ")"
        }
        printf "  game / bare: %s times, RSS %s times (%d of the rounds)\n", \
            Figures(method SUBSEP "ratio", "%.2f"), Figures(method SUBSEP "rss ratio", "%.2f"), pairs[method]
    }
    if (pairs["damage"] > 0 && pairs["pixels"] > 0) {
        for (i = 1; i <= counts["damage" SUBSEP "ratio"]; ++i) d[i] = values["damage" SUBSEP "ratio", i]
        for (i = 1; i <= counts["pixels" SUBSEP "ratio"]; ++i) p[i] = values["pixels" SUBSEP "ratio", i]
        Figure(d, counts["damage" SUBSEP "ratio"]); damage = median
        Figure(p, counts["pixels" SUBSEP "ratio"]); pixels = median
        apart = (pixels - damage) / damage * 100
        printf "the two methods' ratios: %.2f (DAMAGE) against %.2f (pixels), %.1f %% apart: %s\n", damage, pixels, \
            apart, (apart <= 10 && apart >= -10) ? "they agree" : "they do NOT agree within 10 %"
    }
}
