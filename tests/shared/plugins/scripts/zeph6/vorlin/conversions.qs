// Filters that show how values cross into and out of scripts.

function describe(value) {
    if (value === undefined)
        return "undefined";
    if (value === null)
        return "null";
    if (Array.isArray(value))
        return "array[" + value.map(describe).join(",") + "]";
    if (typeof value === "object" && typeof value.rawString === "function")
        return "safestring(" + value.isSafe() + "," + value.rawString() + ")";
    if (typeof value === "object" && "objectName" in value)
        return "qobject(" + value.objectName + ")";
    if (typeof value === "object")
        return "object";
    return typeof value + "(" + value + ")";
}

function describeFilter(input, argument) {
    return describe(input) + "|" + describe(argument);
}
describeFilter.filterName = "describe";
Library.addFilter("describeFilter");

// Returns the kind of value its argument names.
function resultFilter(input, argument) {
    switch (argument) {
    case "string": return "a<b";
    case "safe": return mark_safe("a<b");
    case "safeinput": return input;
    case "number": return 42;
    case "bool": return true;
    case "null": return null;
    case "object": return { a: 1 };
    case "array": return ["x", "y"];
    case "error": return new Error("returned");
    case "throw": throw new Error("thrown");
    case "qobject": return AbstractNodeFactory;
    case "input": return input;
    case "template": return String(Template("x", "t"));
    default: return undefined;
    }
}
resultFilter.filterName = "result";
resultFilter.isSafe = true;
Library.addFilter("resultFilter");

function notSafeFilter(input) {
    return input;
}
notSafeFilter.filterName = "stringsafe";
notSafeFilter.isSafe = "true";
Library.addFilter("notSafeFilter");

function needsArgumentFilter(input, argument) {
    return argument;
}
needsArgumentFilter.filterName = "needsargument";
needsArgumentFilter.argument = "required";
Library.addFilter("needsArgumentFilter");

function takesNoneFilter(input) {
    return input;
}
takesNoneFilter.filterName = "takesnone";
takesNoneFilter.argument = "none";
Library.addFilter("takesNoneFilter");
