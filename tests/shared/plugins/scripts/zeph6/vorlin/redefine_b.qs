// Redefines SharedNode and sharedFilter of redefine_a.qs.

function SharedNode() {
}
SharedNode.prototype.render = function (context) {
    return "B";
};
function factoryB(tagContent, parser) {
    return Node("SharedNode");
}
Library.addFactory("factoryB", "tagb");

function sharedFilter(input) {
    return "b";
}
sharedFilter.filterName = "filterb";
Library.addFilter("sharedFilter");
