/*
 * Holds the stylesheet as one constant text, which StyleSheet hands out. Shared colours are named
 * once in :root and reached through var(), so the palette is changed there. Other rules select by
 * class names that the page builders write, such as "hall", "paging" and "pending", so a class
 * renamed on one side must be renamed on the other. The max-width block has to stay last: a media
 * query adds no weight to a selector, so its rules beat equal ones above only by following them.
 */
#include "hall/pages/pages.h"

namespace tg::hall {

namespace {

// The game's look: night blue, gold rims and headings, aqua links. The pages
// read as plain documents without it.
constexpr std::string_view Css = R"css(:root {
  --sky-top: #273355; --sky-bottom: #0c111f; --panel: #161e33; --panel-row: #1b2540;
  --rim: #b8953e; --gold: #e6c06a; --ink: #e8e4d8; --dim: #9aa3b8; --aqua: #3bc9db; --grid: #2a3450;
  color-scheme: dark;
}
* { box-sizing: border-box; }
html { background: var(--sky-bottom); }
body {
  margin: 0; min-height: 100vh; color: var(--ink);
  background: linear-gradient(180deg, var(--sky-top) 0, #141b30 420px, var(--sky-bottom) 100%) no-repeat;
  font: 15px/1.5 "PT Sans", "Noto Sans", "DejaVu Sans", Verdana, sans-serif;
}
main { max-width: 1080px; margin: 0 auto; padding: 8px 20px 24px; }
a { color: var(--aqua); text-decoration: none; }
a:hover, a:focus-visible { text-decoration: underline; }
a:focus-visible { outline: 2px solid var(--gold); outline-offset: 2px; }
h1, h2 { font-family: "PT Serif", "Noto Serif", "DejaVu Serif", Georgia, serif; color: var(--gold); font-weight: bold; }
h1 { font-size: 40px; line-height: 1.15; margin: 28px 0 6px; text-align: center;
     text-shadow: 0 2px 3px rgba(0, 0, 0, 0.6); overflow-wrap: anywhere; }
h2 { font-size: 22px; margin: 28px 0 10px; }
p.lead, p.summary { text-align: center; color: var(--dim); font-style: italic; margin: 0 auto 18px; max-width: 720px; }
p.summary { font-style: normal; font-size: 17px; color: var(--ink); }
p.summary .score { color: var(--gold); font-weight: bold; }
nav.back { max-width: 1080px; margin: 0 auto; padding: 14px 20px 0; font-size: 14px; }
p.order { text-align: center; color: var(--dim); margin: 0 0 12px; }
p.order strong { color: var(--gold); }
.table-wrap { overflow-x: auto; border: 1px solid var(--rim); border-radius: 8px; background: var(--panel);
              box-shadow: 0 6px 18px rgba(0, 0, 0, 0.35); }
table { border-collapse: collapse; width: 100%; }
table.hall caption { caption-side: top; padding: 12px 14px 4px; text-align: left; color: var(--dim);
                     font-size: 13px; text-transform: uppercase; letter-spacing: 0.06em; }
table.hall th { padding: 8px 10px; color: var(--gold); font-size: 12px; font-weight: bold; text-align: right;
                text-transform: uppercase; letter-spacing: 0.04em; vertical-align: bottom;
                border-bottom: 1px solid var(--rim); }
table.hall th:nth-child(2), table.hall th:nth-child(4) { text-align: left; }
/* The four counts (columns 7 to 10): centred, and left out on a phone. */
table.hall th:nth-child(n+7):nth-child(-n+10), table.hall td.n { text-align: center; }
table.hall td { padding: 8px 10px; text-align: right; border-top: 1px solid var(--grid);
                font-variant-numeric: tabular-nums; white-space: nowrap; }
table.hall tbody tr:nth-child(even) { background: var(--panel-row); }
table.hall tbody tr:hover { background: #233052; }
table.hall td.place { color: var(--gold); font-family: "PT Serif", "DejaVu Serif", Georgia, serif;
                      font-size: 17px; font-weight: bold; }
table.hall td.city { text-align: left; white-space: normal; font-size: 16px; overflow-wrap: anywhere; }
table.hall td.score { color: var(--gold); font-weight: bold; }
table.hall td.stages { text-align: left; color: var(--ink); }
table.hall td.date { color: var(--dim); }
nav.paging { display: flex; justify-content: center; gap: 22px; align-items: baseline; margin: 16px 0 0; }
nav.paging .off { color: #4f5a74; }
nav.paging .where { color: var(--dim); }
p.empty, p.problem { text-align: center; font-size: 17px; padding: 26px 18px; border: 1px solid var(--rim);
                     border-radius: 8px; background: var(--panel); }
p.status { text-align: center; color: var(--dim); }
p.hint { color: var(--dim); font-size: 13px; margin: 0 0 10px; }
.pending { color: var(--dim); font-style: italic; }
p.copy { text-align: center; color: var(--dim); }
section.luck p.hint { margin: 10px 0 0; max-width: 720px; }
figure.chronicle { margin: 0; }
.svg-wrap { overflow-x: auto; }
svg.chronicle { display: block; width: 100%; max-width: 1040px; height: auto; margin: 0 auto; }
details.events { margin: 12px 0 0; border: 1px solid var(--grid); border-radius: 8px; padding: 8px 14px;
                 background: var(--panel); }
details.events summary { cursor: pointer; color: var(--gold); }
details.events ol { margin: 8px 0 4px; padding-left: 22px; font-size: 14px; }
details.events .when { color: var(--dim); }
ul.downloads { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: 12px; }
ul.downloads a { display: inline-block; padding: 9px 18px; border: 1px solid var(--rim); border-radius: 6px;
                 color: #8ce99a; font-weight: bold; background: linear-gradient(180deg, #2a3652, #171f33); }
ul.downloads a:hover { text-decoration: none; border-color: var(--gold); }
table.figures { max-width: 640px; background: var(--panel); border: 1px solid var(--rim); border-radius: 8px;
                border-collapse: separate; border-spacing: 0; }
table.figures { width: auto; min-width: min(100%, 460px); }
table.figures th { text-align: left; font-weight: normal; color: var(--dim); padding: 6px 14px; white-space: nowrap; }
table.figures td { text-align: right; padding: 6px 14px; font-variant-numeric: tabular-nums; }
table.figures tr + tr > * { border-top: 1px solid var(--grid); }
code.digest { font-size: 11px; overflow-wrap: anywhere; color: var(--dim); }
footer.site { max-width: 1080px; margin: 20px auto 0; padding: 14px 20px 28px; color: var(--dim);
              font-size: 13px; text-align: center; border-top: 1px solid var(--grid); }
footer.site p { margin: 4px 0; }
@media (max-width: 640px) {
  main { padding: 4px 10px 18px; }
  h1 { font-size: 28px; }
  table.hall th, table.hall td { padding: 6px 6px; }
  table.hall .n, table.hall th:nth-child(n+7):nth-child(-n+10) { display: none; }
  svg.chronicle { width: 760px; max-width: none; }
  table.figures th { white-space: normal; }
}
)css";

}  // namespace

// The view points at a constant with static storage, so it stays valid for the whole run. Some
// rules in the text count columns: nth-child(n+7):nth-child(-n+10) picks header cells 7 to 10,
// while the body cells beneath them are picked by the class "n". A column added before the seventh
// shifts the first but not the second, so change both together. PageFrame links this text as
// /style.css, and the policy in answers.cpp admits styles from the hall's own origin only, so a
// style attribute written into a page sent with it would have no effect.
std::string_view StyleSheet() { return Css; }

}  // namespace tg::hall
