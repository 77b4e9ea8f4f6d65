// The words of teku by family, for the page's word list: a tap inserts the
// word. Each entry is a family's Japanese and English name and its words,
// synonyms together. (The module's tests check that each is read as one
// word and that together they are all 83.)
globalThis.tekuWords = [
  ['四則演算', 'Arithmetic', [['たす', 'たし', '加え', 'くわえ', '加算', '足', '和'], ['ひく', 'ひき', 'ひい', '引', '減算', '差'],
    ['かけ', '掛', '乗算', '倍', '積'], ['わる', 'わっ', '割', '除算', '商']]],
  ['数の加工', 'Number parts', [['絶対値'], ['小数部'], ['正数部'], ['自乗', '二乗', '平方'], ['符号反転'], ['逆数']]],
  ['定数', 'Constants', [['円周率'], ['自然対数の底']]],
  ['指数・累乗・対数', 'Powers and logarithms', [['指数'], ['平方根'], ['乗根'], ['乗'], ['自然対数'], ['常用対数'], ['対数']]],
  ['三角関数（弧度法）', 'Trigonometry (radians)', [['正弦'], ['余弦'], ['正接'], ['正割'], ['余割'], ['余接'], ['逆正弦'], ['逆余弦'],
    ['逆正接'], ['逆正割'], ['逆余割'], ['逆余接']]],
  ['双曲線関数', 'Hyperbolic functions', [['双曲線正弦'], ['双曲線余弦'], ['双曲線正接'], ['双曲線余接'], ['双曲線正割'], ['双曲線余割'],
    ['逆双曲線正弦'], ['逆双曲線余弦'], ['逆双曲線正接'], ['逆双曲線正割'], ['逆双曲線余割'], ['逆双曲線余接']]],
  ['順列・組合せ・剰余', 'Permutations, combinations, remainder', [['順列'], ['重複順列'], ['組み合わせ', '組合せ'],
    ['重複組み合わせ', '重複組合せ'], ['階乗'], ['余剰', '余り', 'あまり']]],
  ['スタック', 'The stack', [['合計'], ['平均'], ['ご破算', '御破算'], ['複写'], ['破棄'], ['表示'], ['全表示']]],
];
