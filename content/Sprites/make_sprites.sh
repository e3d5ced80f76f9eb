#!/usr/bin/env bash
# Draws the UI sprites of content/Sprites/ from vector shapes (SVG written here) and renders them to
# PNG with rsvg-convert (Debian's librsvg2-bin). Run it again after changing a shape; the PNGs are
# committed beside it.
#   Hand.png         a pointing hand, fingertip at (88, 14) of 256x256 (pivot 0.344, 0.945; y down)
#   HandPressed.png  the same hand pressing onto the same point, with a tap ring round it
#   Cross.png        a red cross in a white rim, for a refused tap
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "make_sprites: rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

INK="#2B2D42"    # outline
SKIN="#FFFFFF"   # glove
SHADE="#D8DEE9"  # glove shading
CUFF="#4D96FF"

# The hand's shapes, drawn twice: once thick in the outline colour, once filled on top, so that the
# outline runs round the whole silhouette and not between the fingers. $1: the hand's scale about
# the fingertip (88, 14), which stays in place in both poses; $2: the knuckle crease's length; $3:
# extra shapes drawn on top.
hand_svg() {
    local scale=$1 crease=$2 extra=$3 fingerTop=14
    local shapes="
      <rect x='66' y='${fingerTop}' width='44' height='$((150 - fingerTop))' rx='22'/>
      <rect x='106' y='98' width='30' height='62' rx='15'/>
      <rect x='132' y='104' width='30' height='58' rx='15'/>
      <rect x='158' y='112' width='28' height='54' rx='14'/>
      <rect x='60' y='118' width='128' height='100' rx='40'/>
      <ellipse cx='58' cy='160' rx='17' ry='38' transform='rotate(-38 58 160)'/>
      <rect x='84' y='206' width='96' height='40' rx='10'/>"
    cat <<EOF
<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256' viewBox='0 0 256 256'>
 <g transform='translate(88 14) scale(${scale}) translate(-88 -14)'>
  <g fill='#000000' opacity='0.22' transform='translate(7 8)'>${shapes}</g>
  <g fill='${INK}' stroke='${INK}' stroke-width='14' stroke-linejoin='round'>${shapes}</g>
  <g fill='${SKIN}'>${shapes}</g>
  <path d='M 66 196 Q 124 222 188 190 L 188 176 Q 124 206 66 182 Z' fill='${SHADE}'/>
  <rect x='84' y='206' width='96' height='40' rx='10' fill='${CUFF}'/>
  <rect x='84' y='206' width='96' height='10' fill='#3A7BD5'/>
  <g fill='none' stroke='${INK}' stroke-width='5' stroke-linecap='round'>
    <path d='M 121 148 L 121 128'/><path d='M 147 152 L 147 134'/><path d='M 172 156 L 172 140'/>
    <path d='M 80 $((fingerTop + 40)) L $((80 + crease)) $((fingerTop + 40))'/>
  </g>
 </g>
  ${extra}
</svg>
EOF
}

hand_svg 1 12 "" >"$tmp/Hand.svg"
# Pressed: the hand leans into the screen (a little smaller about the fingertip, the knuckle crease
# deeper) and a ring spreads round the point of contact.
hand_svg 0.88 20 "<g fill='none' stroke='#FFD166' stroke-width='7' opacity='0.95'>
    <circle cx='88' cy='16' r='22'/></g>
  <g fill='none' stroke='#FFD166' stroke-width='5' stroke-linecap='round'>
    <path d='M 52 8 L 38 0'/><path d='M 46 30 L 30 32'/><path d='M 124 8 L 138 0'/></g>" >"$tmp/HandPressed.svg"

cat >"$tmp/Cross.svg" <<EOF
<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256' viewBox='0 0 256 256'>
  <g transform='rotate(45 128 128)'>
    <g fill='#000000' opacity='0.25' transform='translate(8 0) rotate(-45 128 128) translate(0 8) rotate(45 128 128)'>
      <rect x='102' y='22' width='52' height='212' rx='26'/><rect x='22' y='102' width='212' height='52' rx='26'/></g>
    <g fill='#FFFFFF' stroke='#FFFFFF' stroke-width='24' stroke-linejoin='round'>
      <rect x='102' y='22' width='52' height='212' rx='26'/><rect x='22' y='102' width='212' height='52' rx='26'/></g>
    <g fill='#E63946'>
      <rect x='102' y='22' width='52' height='212' rx='26'/><rect x='22' y='102' width='212' height='52' rx='26'/></g>
    <rect x='110' y='30' width='14' height='90' rx='7' fill='#FF6B6B'/>
  </g>
</svg>
EOF

for name in Hand HandPressed Cross; do
    rsvg-convert -w 256 -h 256 "$tmp/$name.svg" -o "$name.png"
    echo "make_sprites: $name.png"
done
