#!/usr/bin/env bash
# check-links.sh on a fixture (link-fixture/) whose links are each right or
# wrong on purpose: it must exit 1 and name every wrong link, by file and
# line, and no right one. A checker that missed a kind of broken link, or
# found none at all, would pass the repository's own documents unseen.
#
#   tests/docs/check-links-finds-faults.sh
set -uo pipefail
cd "$(dirname "$0")/link-fixture" || exit 2
me=check-links-finds-faults.sh

expected="README.md:29: 'docs/missing.md': no such file: docs/missing.md
README.md:30: 'docs/none.svg': no such file: docs/none.svg
README.md:31: 'docs/guide.md#no-such-heading': no heading of docs/guide.md has the anchor #no-such-heading
README.md:32: 'docs/guide.md#notes-2': no heading of docs/guide.md has the anchor #notes-2
README.md:33: '#nowhere': no heading of README.md has the anchor #nowhere
README.md:34: '/docs/guide.md': an absolute path: write it relative to README.md
README.md:35: 'docs/dot.svg#top': an anchor into docs/dot.svg, which is no Markdown file
README.md:36: 'docs/guide.md#The-booklet-command': no heading of docs/guide.md has the anchor #The-booklet-command
README.md:37: 'docs/none.png': no such file: docs/none.png
README.md:38: '': the link points nowhere
README.md:39: 'docs/none.md': no such file: docs/none.md
README.md:42: 'docs/none.md': no such file: docs/none.md
docs/guide.md:4: 'docs/dot.svg': no such file: docs/docs/dot.svg"

complaints=$(../check-links.sh README.md docs/guide.md 2>&1 >/dev/null)
status=$?
failed=0
if ((status != 1)); then
  echo "$me: check-links.sh exited $status on the fixture, not 1" >&2
  failed=1
fi
if [[ $complaints != "$expected" ]]; then
  echo "$me: check-links.sh did not name exactly the broken links of the fixture:" >&2
  diff <(echo "$expected") <(echo "$complaints") | sed 's/^/  /' >&2
  failed=1
fi
((failed == 0)) && echo "$me: the fixture's 13 broken links are named, and nothing else"
exit "$failed"
