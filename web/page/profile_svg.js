// The change profile as SVG, with the look of the desktop program's: per measure the T score for
// change as a diamond and its 95% limits as a whisker, over the band from T 40 to 60 and the
// centre line at 50. Lengths are multiples of one line spacing (U), as on the desktop.

const SVG = 'http://www.w3.org/2000/svg';
const FONT_SIZE = 13;
const U = 16;  // line spacing
const WIDE_WIDTH = 760;
const MARGIN = 0.5 * U;
const LABEL_WIDTH = 12.5 * U;
const ROW_HEIGHT = 2 * U;
// Narrower than this (in CSS pixels) the profile is laid out for a phone at its own width, so
// that its text keeps its size: each measure's name over its row, the legend one item a line.
const NARROW_WIDTH = 600;
const MIN_WIDTH = 280;
const NARROW_ROW_HEIGHT = 3 * U;
const LEGEND_LINE = 1.3 * U;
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

// An arrow with its tip at (tip, y) and its base at x = base, as on the desktop: a solid
// triangle for a T score beyond the axis, an open chevron ending the whisker for a limit alone,
// so that the two differ in shape and not only in shade.
function arrow(tip, base, y, forTscore) {
  const half = 0.35 * U;
  if (forTscore) {
    return element('polygon', {
      class: 'arrow tscore-arrow', points: `${tip},${y} ${base},${y - half} ${base},${y + half}`,
      fill: MARKER_COLOUR, stroke: '#ffffff', 'stroke-width': U / 14,
    });
  }
  return element('polyline', {
    class: 'arrow limit-arrow', points: `${base},${y - half} ${tip},${y} ${base},${y + half}`,
    fill: 'none', stroke: '#000000', 'stroke-width': U / 9, 'stroke-linejoin': 'miter',
  });
}

// The mark of a row's value beyond one end of the axis: an arrow with its tip on that end,
// pointing outward. The row's numbers stand in their own column.
function beyondMark(mark, edge, y) {
  const length = 0.7 * U;
  const base = mark.side === 'below' ? edge + length : edge - length;
  const group = element('g', {
    class: 'beyond', 'data-side': mark.side, 'data-value': mark.value, 'data-edge': edge,
  });
  group.append(arrow(edge, base, y, mark.forTscore));
  return group;
}

// A text in lines of whole words within the width, as the page estimates widths.
function wrapped(text, width) {
  const lines = [];
  for (const word of text.split(' ')) {
    const last = lines.length - 1;
    if (last >= 0 && textWidth(`${lines[last]} ${word}`) <= width) lines[last] += ` ${word}`;
    else lines.push(word);
  }
  return lines;
}

// A line within the width, as the page estimates widths: cut, with an ellipsis, where it is wider.
function fitted(line, width) {
  if (textWidth(line) <= width) return line;
  const characters = Array.from(line);
  const kept = Math.max(0, Math.floor(width / (0.6 * FONT_SIZE)) - 1);
  return `${characters.slice(0, kept).join('').trimEnd()}\u2026`;
}

function twoDigits(n) { return String(n).padStart(2, '0'); }

export function computedAtText(date) {
  return `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())} ` +
      `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}:${twoDigits(date.getSeconds())}`;
}

// profile: { title, computedAt (Date), notesCaption, firstNoteLine, data, ticks, width } where
// data is the engine's profile (rows, axis, marks beyond the axis, words), ticks(low, high,
// minSpacing) the engine's ticks for labels that need minSpacing T units, and width the room on
// the page in CSS pixels (the wide layout when not given). Returns the <svg> element.
export function drawProfile(profile) {
  const narrow = profile.width > 0 && profile.width < NARROW_WIDTH;
  const width = narrow ? Math.max(MIN_WIDTH, Math.floor(profile.width)) : WIDE_WIDTH;
  const rowHeight = narrow ? NARROW_ROW_HEIGHT : ROW_HEIGHT;
  const data = profile.data;
  const axis = data.axis;
  const words = data.texts;
  const hasNotes = profile.firstNoteLine !== '';
  const titleLines = narrow ? wrapped(profile.title, width - 2 * MARGIN) : [profile.title];
  let y = MARGIN + 0.8 * U;
  const titleBaseline = y;
  y += (titleLines.length - 1) * U;
  const computedBaseline = (y += 1.1 * U);
  const notesBaseline = hasNotes ? (y += U) : y;
  const legendCentre = y + 0.5 * U + U / 2 + 0.3 * U;
  // A second legend line for the arrows, only when some row has one.
  const arrows = [
    ...(data.tscoreArrowShown ? [{ forTscore: true, text: words.legendTscoreArrow }] : []),
    ...(data.limitArrowShown ? [{ forTscore: false, text: words.legendLimitArrow }] : []),
  ];
  const arrowLines = arrows.length === 0 ? 0 : (narrow ? arrows.length : 1);
  const rowsTop = legendCentre + (narrow ? 2 * LEGEND_LINE : 0) + arrowLines * LEGEND_LINE +
      (0.5 + 0.5) * U;
  const axisLine = rowsTop + ROWS * rowHeight;
  const tickLabelBaseline = axisLine + 0.5 * U + 0.8 * U;
  const axisTitleBaseline = tickLabelBaseline + U;
  const height = axisTitleBaseline + 0.3 * U + MARGIN;

  // Each row's T score and limits in a column right of the plot, where neither the band nor the
  // centre line runs under them.
  const numbersWidth = Math.max(0, ...data.rows.map((r) => textWidth(r.numbersText || '')));
  const labelLeft = MARGIN;
  const numbersLeft = width - MARGIN - numbersWidth;
  const plotLeft = narrow ? labelLeft + U / 2 : labelLeft + LABEL_WIDTH + U;
  const plotRight = numbersLeft - 1.5 * U;
  const x = (t) => plotLeft + (t - axis.low) / (axis.high - axis.low) * (plotRight - plotLeft);

  const svg = element('svg', {
    xmlns: SVG, viewBox: `0 0 ${width} ${height}`, width: width, height,
    role: 'img', 'font-family': 'Liberation Sans, Arial, Helvetica, sans-serif',
    'font-size': FONT_SIZE, 'data-axis-low': axis.low, 'data-axis-high': axis.high,
  });
  svg.append(element('title', {}, 'Change profile: T score for change and its 95% limits per measure'));
  svg.append(element('rect', { x: 0, y: 0, width: width, height, fill: '#ffffff' }));

  const text = (attrs, content) => element('text', { fill: '#000000', ...attrs }, content);
  titleLines.forEach((line, i) => {
    svg.append(text({ x: labelLeft, y: titleBaseline + i * U, 'font-weight': 'bold' }, line));
  });
  svg.append(text({ x: labelLeft, y: computedBaseline },
                  words.computedPrefix + computedAtText(profile.computedAt)));
  if (hasNotes) {
    svg.append(text({ x: labelLeft, y: notesBaseline },
                    fitted(`${profile.notesCaption} ${profile.firstNoteLine}`, width - 2 * MARGIN)));
  }

  // The legend: marker, whisker, band; in a row, or one under another when narrow.
  const legend = element('g', { class: 'legend' });
  let lx = labelLeft;
  let ly = legendCentre;
  const next = (wideStep) => {
    if (narrow) {
      lx = labelLeft;
      ly += LEGEND_LINE;
    } else {
      lx += wideStep;
    }
  };
  const middle = { 'dominant-baseline': 'central' };
  legend.append(diamond(lx + 0.4 * U, ly));
  legend.append(text({ x: lx + 0.8 * U + U / 3, y: ly, ...middle }, words.legendMarker));
  next(0.8 * U + U / 3 + 4 * U);
  whisker(legend, lx, lx + 1.6 * U, ly);
  legend.append(text({ x: lx + 1.6 * U + U / 3, y: ly, ...middle }, words.legendWhisker));
  next(1.6 * U + U / 3 + 5.2 * U);
  legend.append(element('rect', {
    x: lx, y: ly - 0.4 * U, width: 1.2 * U, height: 0.8 * U, fill: BAND_COLOUR,
    stroke: CENTRE_LINE_COLOUR, 'stroke-width': U / 24,
  }));
  legend.append(text({ x: lx + 1.2 * U + U / 3, y: ly, ...middle }, words.legendBand));
  arrows.forEach((a, i) => {
    if (i === 0 || narrow) {
      lx = labelLeft;
      ly += LEGEND_LINE;
    }
    legend.append(arrow(lx, lx + 0.7 * U, ly, a.forTscore));
    legend.append(text({ x: lx + 0.7 * U + U / 3, y: ly, ...middle }, a.text));
    lx += 0.7 * U + U / 3 + textWidth(a.text) + 1.2 * U;
  });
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
    const ry = rowsTop + row * rowHeight;
    svg.append(element('line', {
      x1: labelLeft, y1: ry, x2: plotRight, y2: ry, stroke: SEPARATOR_COLOUR,
      'stroke-width': U / 24,
    }));
  }
  data.rows.forEach((r, row) => {
    // The row's plot line; when narrow, the name stands over it.
    const cy = narrow ? rowsTop + row * rowHeight + 2 * U : rowsTop + (row + 0.5) * rowHeight;
    const group = element('g', { class: 'row', 'data-measure': row + 1 });
    group.append(text({ x: labelLeft, y: narrow ? cy - 1.1 * U : cy, ...middle }, r.label));
    if (r.missing) {
      group.append(text({
        x: plotLeft + U / 2, y: cy, fill: NOT_ENTERED_COLOUR, 'font-style': 'italic', ...middle,
      }, r.missingText || words.notEntered));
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
      group.append(text({ class: 'numbers', x: numbersLeft, y: cy, ...middle }, r.numbersText));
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
