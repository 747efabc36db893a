// Loaded by a tag of scripttags.qs while that tag's factory runs.

function ExtraNode() {
}
ExtraNode.prototype.render = function (context) {
    return "extra";
};
function extraFactory(tagContent, parser) {
    return Node("ExtraNode");
}
Library.addFactory("extraFactory", "extratag");

function extraFilter(input) {
    return "extra(" + input.rawString() + ")";
}
extraFilter.filterName = "extrafilter";
Library.addFilter("extraFilter");
