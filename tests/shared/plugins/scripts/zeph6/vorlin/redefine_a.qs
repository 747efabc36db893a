// Defines SharedNode; redefine_b.qs defines it again.

function SharedNode() {
}
SharedNode.prototype.render = function (context) {
    return "A";
};
function factoryA(tagContent, parser) {
    return Node("SharedNode");
}
Library.addFactory("factoryA", "taga");

function sharedFilter(input) {
    return "a";
}
sharedFilter.filterName = "filtera";
Library.addFilter("sharedFilter");
