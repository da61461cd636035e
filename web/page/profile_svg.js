// The change profile as SVG, with the look of the desktop program's: per measure the T score for
// change as a diamond and its 95% limits as a whisker, over the band from T 40 to 60 and the
// centre line at 50. Lengths are multiples of one line spacing (U), as on the desktop.

const SVG = 'http://www.w3.org/2000/svg';
const FONT_SIZE = 13;
const U = 16;  // line spacing
const WIDTH = 760;
const MARGIN = 0.5 * U;
const LABEL_WIDTH = 12.5 * U;
const ROW_HEIGHT = 2 * U;
const ROWS = 7;
const MARKER_COLOUR = '#1b2a6b';
const BAND_COLOUR = '#dcdcdc';
const CENTRE_LINE_COLOUR = '#707070';
const SEPARATOR_COLOUR = '#c8c8c8';
const NOT_ENTERED_COLOUR = '#404040';

function element(name, attributes = {}, text) {
  const e = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, String(value));
  if (text !== undefined) e.textContent = text;
  return e;
}

function diamond(x, y, attributes = {}) {
  const h = 0.4 * U;
  return element('polygon', {
    points: `${x},${y - h} ${x + h},${y} ${x},${y + h} ${x - h},${y}`,
    fill: MARKER_COLOUR, stroke: '#ffffff', 'stroke-width': U / 14, ...attributes,
  });
}

// A whisker clipped at an end of the axis has no cap there: the arrow stands for that end.
function whisker(group, left, right, y, leftCap = true, rightCap = true) {
  const line = { stroke: '#000000', 'stroke-width': U / 9, 'stroke-linecap': 'butt' };
  const cap = 0.3 * U;
  group.append(element('line', { x1: left, y1: y, x2: right, y2: y, ...line }));
  if (leftCap) group.append(element('line', { x1: left, y1: y - cap, x2: left, y2: y + cap, ...line }));
  if (rightCap) {
    group.append(element('line', { x1: right, y1: y - cap, x2: right, y2: y + cap, ...line }));
  }
}

// A text's width as the page estimates it, without laying it out.
function textWidth(text) { return 0.6 * FONT_SIZE * text.length; }

// The mark of a row's value beyond one end of the axis: an arrow with its tip on that end,
// pointing outward (in the marker's colour for the T score, black for a limit alone), and its
// number beside the tip, outside the axis, where nothing of the plot can cover it.
const BEYOND_GAP = 0.2 * U;

function beyondMark(mark, edge, y) {
  const below = mark.side === 'below';
  const length = 0.7 * U;
  const half = 0.35 * U;
  const base = below ? edge + length : edge - length;
  const group = element('g', {
    class: 'beyond', 'data-side': mark.side, 'data-value': mark.value, 'data-edge': edge,
  });
  group.append(element('polygon', {
    class: 'arrow', points: `${edge},${y} ${base},${y - half} ${base},${y + half}`,
    fill: mark.forTscore ? MARKER_COLOUR : '#000000', stroke: '#ffffff', 'stroke-width': U / 14,
  }));
  group.append(element('text', {
    x: below ? edge - BEYOND_GAP : edge + BEYOND_GAP, y, fill: '#000000',
    'text-anchor': below ? 'end' : 'start', 'dominant-baseline': 'central',
  }, mark.text));
  return group;
}

function twoDigits(n) { return String(n).padStart(2, '0'); }

export function computedAtText(date) {
  return `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())} ` +
      `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}:${twoDigits(date.getSeconds())}`;
}

// profile: { title, computedAt (Date), notesCaption, firstNoteLine, data, ticks } where data is
// the engine's profile (rows, axis, marks beyond the axis, words) and ticks(low, high, minSpacing)
// the engine's ticks for labels that need minSpacing T units. Returns the <svg> element.
export function drawProfile(profile) {
  const data = profile.data;
  const axis = data.axis;
  const words = data.texts;
  const hasNotes = profile.firstNoteLine !== '';
  let y = MARGIN + 0.8 * U;
  const titleBaseline = y;
  const computedBaseline = (y += 1.1 * U);
  const notesBaseline = hasNotes ? (y += U) : y;
  const legendCentre = y + 0.5 * U + U / 2 + 0.3 * U;
  const rowsTop = legendCentre + (0.5 + 0.5) * U;
  const axisLine = rowsTop + ROWS * ROW_HEIGHT;
  const tickLabelBaseline = axisLine + 0.5 * U + 0.8 * U;
  const axisTitleBaseline = tickLabelBaseline + U;
  const height = axisTitleBaseline + 0.3 * U + MARGIN;

  // Room outside the axis' ends for the numbers of values beyond them, only where there are some.
  const room = (side) => Math.max(0, ...data.beyond.filter((m) => m.side === side)
                                      .map((m) => BEYOND_GAP + textWidth(m.text)));
  const labelLeft = MARGIN;
  const plotLeft = labelLeft + LABEL_WIDTH + U + room('below');
  const plotRight = WIDTH - MARGIN - Math.max(U, room('above'));
  const x = (t) => plotLeft + (t - axis.low) / (axis.high - axis.low) * (plotRight - plotLeft);

  const svg = element('svg', {
    xmlns: SVG, viewBox: `0 0 ${WIDTH} ${height}`, width: WIDTH, height,
    role: 'img', 'font-family': 'Liberation Sans, Arial, Helvetica, sans-serif',
    'font-size': FONT_SIZE, 'data-axis-low': axis.low, 'data-axis-high': axis.high,
  });
  svg.append(element('title', {}, 'Change profile: T score for change and its 95% limits per measure'));
  svg.append(element('rect', { x: 0, y: 0, width: WIDTH, height, fill: '#ffffff' }));

  const text = (attrs, content) => element('text', { fill: '#000000', ...attrs }, content);
  svg.append(text({ x: labelLeft, y: titleBaseline, 'font-weight': 'bold' }, profile.title));
  svg.append(text({ x: labelLeft, y: computedBaseline },
                  words.computedPrefix + computedAtText(profile.computedAt)));
  if (hasNotes) {
    svg.append(text({ x: labelLeft, y: notesBaseline },
                    `${profile.notesCaption} ${profile.firstNoteLine}`));
  }

  // The legend: marker, whisker, band.
  const legend = element('g', { class: 'legend' });
  let lx = labelLeft;
  const middle = { 'dominant-baseline': 'central' };
  legend.append(diamond(lx + 0.4 * U, legendCentre));
  lx += 0.8 * U + U / 3;
  legend.append(text({ x: lx, y: legendCentre, ...middle }, words.legendMarker));
  lx += 4 * U;
  whisker(legend, lx, lx + 1.6 * U, legendCentre);
  lx += 1.6 * U + U / 3;
  legend.append(text({ x: lx, y: legendCentre, ...middle }, words.legendWhisker));
  lx += 5.2 * U;
  legend.append(element('rect', {
    x: lx, y: legendCentre - 0.4 * U, width: 1.2 * U, height: 0.8 * U, fill: BAND_COLOUR,
    stroke: CENTRE_LINE_COLOUR, 'stroke-width': U / 24,
  }));
  lx += 1.2 * U + U / 3;
  legend.append(text({ x: lx, y: legendCentre, ...middle }, words.legendBand));
  svg.append(legend);

  // The band and the centre line under the rows, so that no interval is hidden.
  svg.append(element('rect', {
    class: 'band', x: x(40), y: rowsTop, width: x(60) - x(40), height: axisLine - rowsTop,
    fill: BAND_COLOUR,
  }));
  svg.append(element('line', {
    x1: x(50), y1: rowsTop, x2: x(50), y2: axisLine, stroke: CENTRE_LINE_COLOUR,
    'stroke-width': U / 12,
  }));

  for (let row = 1; row < ROWS; ++row) {
    const ry = rowsTop + row * ROW_HEIGHT;
    svg.append(element('line', {
      x1: labelLeft, y1: ry, x2: plotRight, y2: ry, stroke: SEPARATOR_COLOUR,
      'stroke-width': U / 24,
    }));
  }
  data.rows.forEach((r, row) => {
    const cy = rowsTop + (row + 0.5) * ROW_HEIGHT;
    const group = element('g', { class: 'row', 'data-measure': row + 1 });
    group.append(text({ x: labelLeft, y: cy, ...middle }, r.label));
    if (r.missing) {
      group.append(text({
        x: plotLeft + U / 2, y: cy, fill: NOT_ENTERED_COLOUR, 'font-style': 'italic', ...middle,
      }, words.notEntered));
    } else {
      if (r.whiskerShown) {
        whisker(group, x(r.whiskerLow), x(r.whiskerHigh), cy, r.lowSide === 'inside',
                r.highSide === 'inside');
      }
      for (const mark of data.beyond) {
        if (mark.row === row) {
          group.append(beyondMark(mark, mark.side === 'below' ? plotLeft : plotRight, cy));
        }
      }
      if (r.tscoreSide === 'inside') {
        group.append(diamond(x(r.tscore), cy, {
          class: 'marker', 'data-tscore': r.tscore, 'data-x': x(r.tscore),
        }));
      }
    }
    svg.append(group);
  });

  // The axis with the engine's ticks, given the room a label needs in T units: its width and a
  // line spacing, measured at the axis' scale.
  const stroke = { stroke: '#000000', 'stroke-width': U / 14, 'stroke-linecap': 'butt' };
  svg.append(element('line', { x1: plotLeft, y1: axisLine, x2: plotRight, y2: axisLine, ...stroke }));
  const widestTick = Math.max(textWidth(axis.lowText), textWidth(axis.highText));
  const labelRoom = (widestTick + U) / (x(axis.low + 1) - x(axis.low));
  for (const { t, text: label } of profile.ticks(axis.low, axis.high, labelRoom).ticks) {
    svg.append(element('line', {
      class: 'tick', 'data-t': t, x1: x(t), y1: axisLine, x2: x(t), y2: axisLine + 0.35 * U,
      ...stroke,
    }));
    svg.append(text({ x: x(t), y: tickLabelBaseline, 'text-anchor': 'middle' }, label));
  }
  svg.append(text({ x: (plotLeft + plotRight) / 2, y: axisTitleBaseline, 'text-anchor': 'middle' },
                  words.axisTitle));
  return svg;
}
